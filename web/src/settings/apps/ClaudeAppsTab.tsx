// The "Your bots use" tab of the Apps dialog: the Claude apps as chips, the
// ones still waiting folded away with what fixes each.
import { useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { appName, type ClaudeApp, fixOf, isConnected, waitingText } from "./appsText";
import { useClaudeApps } from "./useClaudeApps";

export function ClaudeAppsTab({ call, onOpenSection }: { call: BotsCall; onOpenSection?: (key: string) => void }) {
  const claude = useClaudeApps(call);
  const [unfolded, setUnfolded] = useState(false);
  const [signInShown, setSignInShown] = useState<string | null>(null);
  const apps = claude.apps;
  const connected = apps?.servers.filter(isConnected) ?? [];
  const waiting = apps?.servers.filter((app) => !isConnected(app)) ?? [];

  const fixButton = (app: ClaudeApp) => {
    const name = appName(app.name);
    switch (fixOf(app)) {
      case "connect":
        return <button type="button" className="btn" title={`Opens Claude in your browser to connect ${name}`} onClick={claude.connectInBrowser}>Connect</button>;
      case "signIn":
        return (
          <button type="button" className="btn" title="Shows where to sign in"
            onClick={() => setSignInShown(signInShown === app.name ? null : app.name)}>Sign in</button>
        );
      default:
        return <button type="button" className="btn" title="Check it again" onClick={() => claude.reload(true)}>Retry</button>;
    }
  };

  return (
    <div className="b-apps-tab">
      <div className="b-apps-head">
        <span>Connected in Claude. Add or remove them there.</span>
        <button type="button" className="b-round" aria-label="Refresh" title="Refresh" disabled={!claude.answered}
          onClick={() => claude.reload(true)}>↻</button>
      </div>
      {apps === null ? <p className="b-note">Looking at your Claude Code…</p>
        : apps.error && apps.servers.length === 0 ? <p className="b-error">{apps.error}</p>
          : connected.length > 0 ? (
            <div className="b-chips">
              {connected.map((app) => (
                <span key={app.name} className="b-chip" title={`${appName(app.name)} is connected`}>{appName(app.name)} ✓</span>
              ))}
            </div>
          ) : (
            <p className="b-note">
              Connect Gmail, Calendar or Notion in Claude and your bots can use them.{" "}
              <button type="button" className="link" onClick={claude.connectInBrowser}>Open Claude connectors</button>
            </p>
          )}
      {waiting.length > 0 && (
        <div className="b-waiting">
          <button type="button" className="link" aria-expanded={unfolded} onClick={() => setUnfolded(!unfolded)}>{waitingText(waiting)}</button>
          {unfolded && waiting.map((app) => (
            <div key={app.name} className="b-waiting-item">
              <span>{appName(app.name)}</span>
              {fixButton(app)}
              {signInShown === app.name && (
                <p className="b-note">{`Open Claude Code, type /mcp, pick ${appName(app.name)} and sign in. Then tap Refresh here.`}</p>
              )}
            </div>
          ))}
        </div>
      )}
      {claude.waiting && <p className="b-note" role="status">Connect it in your browser, then come back. Tavro checks again by itself.</p>}
      <button type="button" className="link b-apps-foot" onClick={() => onOpenSection?.("apps")}>Import bots or apps from Grok Bot, Cursor, Codex</button>
    </div>
  );
}
