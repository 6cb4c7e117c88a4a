// "Asking before it acts": which connected apps the bot loads, which it may
// use without asking, whether it skips approvals, and the tools it may
// always use.
import { useEffect, useState } from "react";
import { toolName } from "../../ui/formatting";
import type { BotsCall } from "../../api/commandCall";
import { allowedToolName, appsAfterLoad, loadedApps, type Permissions, trustedFully } from "./detailsModel";

export type DetailsBot = { id: string; name: string; apps?: unknown; skip_approvals?: boolean; permissions?: Permissions };
type Props = { bot: DetailsBot; call: BotsCall; act: (run: () => Promise<unknown>, notice?: string) => void };

export function Switch({ on, label, disabled, onFlip }: { on: boolean; label: string; disabled?: boolean; onFlip: () => void }) {
  return <button type="button" role="switch" aria-checked={on} aria-label={label} className={`bd-switch${on ? " on" : ""}`} disabled={disabled} onClick={onFlip} />;
}

export function AppPermissions({ bot, call, act }: Props) {
  const [connected, setConnected] = useState<string[] | null>(null);
  useEffect(() => {
    let gone = false;
    setConnected(null);
    call("bots_connectors", {}).then(
      (a) => !gone && setConnected((Array.isArray(a?.servers) ? a.servers : [])
        .filter((s: { name?: string; status?: string }) => s?.status === "connected" && s.name && s.name !== "tavro")
        .map((s: { name: string }) => s.name)),
      () => !gone && setConnected([]),
    );
    return () => {
      gone = true;
    };
  }, [bot.id, call]);

  const perms: Permissions = bot.permissions ?? {};
  const trusted = perms.trusted_apps ?? [];
  const loaded = loadedApps(bot.apps, connected ?? []);
  const full = trustedFully(perms, loaded);
  const savePerms = (change: Partial<Permissions>, notice?: string) =>
    act(() => call("bots_update", { id: bot.id, patch: { permissions: { ...perms, ...change } } }), notice);
  const name = bot.name;

  return (
    <section className="bd-section">
      <h4>Asking before it acts</h4>
      <div className="bd-setting">
        <div><b>Skip approvals by default</b><p className="bd-hint">New threads run without asking you first. The Auto switch in a thread changes it for that thread only.</p></div>
        <Switch on={Boolean(bot.skip_approvals)} label="Skip approvals by default" onFlip={() => {
          const on = !bot.skip_approvals;
          act(() => call("bots_update", { id: bot.id, patch: { skip_approvals: on } }), on ? `New ${name} threads will not ask first` : `New ${name} threads ask first again`);
        }} />
      </div>
      <div className="bd-setting">
        <div><b>{`Trust ${name} fully (never ask)`}</b>
          <p className="bd-hint">{`${name} will send, change and delete in every connected app without checking with you first.`}</p></div>
        <Switch on={full} label="Trust this bot fully" disabled={!full && loaded.length === 0} onFlip={() => full
          ? savePerms({ level: "standard", trusted_apps: [] }, `${name} asks first again`)
          : savePerms({ level: "trusted", trusted_apps: [...new Set([...trusted, ...loaded])] }, `${name} will not ask any more`)} />
      </div>
      {connected === null ? <p className="bd-hint">Looking at your apps…</p> : connected.length === 0 ? <p className="bd-hint">No connected apps yet.</p> : (
        <ul className="bd-apps">
          {connected.map((app) => {
            const shown = toolName(app);
            const isLoaded = loaded.includes(app);
            const isTrusted = isLoaded && trusted.includes(app);
            return (
              <li key={app} className="bd-setting">
                <div><b>{shown}</b><p className="bd-hint">{isTrusted ? "Allowed to do anything here without asking" : isLoaded ? "Reads freely. Asks before it changes things." : "Not loaded for this bot"}</p></div>
                <label className="bd-switch-label">Load
                  <Switch on={isLoaded} label={`Load ${shown} for this bot`} onFlip={() => act(
                    () => call("bots_update", { id: bot.id, patch: { apps: appsAfterLoad(bot.apps, connected, app, !isLoaded) } }),
                    isLoaded ? `${name} no longer loads ${shown}` : `${name} loads ${shown}`)} />
                </label>
                <label className="bd-switch-label">Skip asking
                  <Switch on={isTrusted} label={`Allow all ${shown} actions without asking`} disabled={!isLoaded} onFlip={() => savePerms(
                    { trusted_apps: isTrusted ? trusted.filter((a) => a !== app) : [...trusted, app] },
                    isTrusted ? `${name} asks before changing things in ${shown}` : `${name} can use ${shown} without asking`)} />
                </label>
              </li>
            );
          })}
        </ul>
      )}
      {(perms.allowed_tools ?? []).length > 0 && (
        <>
          <h5>Always allowed</h5>
          <ul className="bd-tools">
            {perms.allowed_tools!.map((t) => (
              <li key={t}>{allowedToolName(t)}{" "}
                <button type="button" className="btn-link" onClick={() => savePerms({ allowed_tools: perms.allowed_tools!.filter((x) => x !== t) })}>Remove</button>
              </li>
            ))}
          </ul>
        </>
      )}
      <p className="bd-hint">Off: the bot does not load this app at all, so it stays faster and cheaper. "Skip asking" only decides whether it checks with you before it changes something in an app it loads.</p>
    </section>
  );
}
