// The two links the Grok Bot app offers: a line that gives its chats the
// team server's MCP endpoint (only once a team server is set up), and a
// routine's webhook.
import { useEffect, useState } from "react";
import { errorText } from "../../api/commandCall";
import { api, callBotsRoute } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { BlockLabel, SettingsRow } from "../blocks/SettingsToggle";
import { Tip } from "./ConnectorSharingBlock";
import { GROK_BOT_MEMORY_LINE, GROK_BOT_NO_SERVER_LINE, GROK_BOT_URL, grokBotLine, type SharingState } from "./sharingText";

type Seams = { call?: BotsCall; open?: (url: string) => Promise<unknown>; copy?: (text: string) => Promise<void> };

const COPIED_MS = 2200;

export function GrokBotBlock({
  call = callBotsRoute, open = (url) => Promise.resolve(api.openExternal(url)), copy = (text) => navigator.clipboard.writeText(text),
}: Seams) {
  const [copied, setCopied] = useState(false);
  const [found, setFound] = useState(false);
  const [state, setState] = useState<SharingState>({});
  const [address, setAddress] = useState("");
  const [key, setKey] = useState("");
  const [status, setStatus] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    let gone = false;
    call("bots_ai_detect").then((answer: { grok_bot?: { installed?: boolean } } | null) => {
      if (!gone) setFound(answer?.grok_bot?.installed === true);
    }, () => {});
    call("bots_bridge_get", { reach: false }).then((answer: SharingState | null) => {
      if (gone || !answer) return;
      setState(answer);
      setAddress(typeof answer.webhook_url === "string" ? answer.webhook_url : "");
    }, (e) => !gone && setStatus(errorText(e)));
    return () => {
      gone = true;
    };
  }, [call]);

  const run = async (work: () => Promise<string>) => {
    setBusy(true);
    setStatus(null);
    try {
      setStatus(await work());
    } catch (e) {
      setStatus(errorText(e));
    } finally {
      setBusy(false);
    }
  };
  const save = () => run(async () => {
    const args: Record<string, string> = { webhook_url: address };
    if (key !== "") args.key = key;
    const answer = (await call("bots_bridge_set", args)) as SharingState;
    setState((now) => ({ ...now, ...answer }));
    setKey("");
    return "Saved. The key is in your system keychain.";
  });
  const test = () => run(async () => {
    setStatus("Sending...");
    const answer = (await call("bots_bridge_test")) as { message?: unknown } | null;
    return typeof answer?.message === "string" ? answer.message : "";
  });

  const canTest = state.on === true && state.key_set === true && !!state.webhook_url;
  const mcpUrl = typeof state.mcp_url === "string" && state.mcp_url !== "" ? state.mcp_url : null;
  const copyLine = () => {
    if (!mcpUrl) return;
    const line = grokBotLine(mcpUrl);
    Promise.resolve().then(() => copy(line)).then(() => {
      setCopied(true);
      setTimeout(() => setCopied(false), COPIED_MS);
    }, () => setStatus(line));
  };
  return (
    <section className="b-block" aria-label="Grok Bot">
      <BlockLabel>
        Grok Bot{" "}
        <Tip text="Grok Bot runs on its own cloud computer and keeps its connector sign-ins there. It has no public API, so Tavro cannot call its connectors or read its answers. These are the two links it does offer." />
      </BlockLabel>
      <SettingsRow title={<>Give Grok Bot your Tavro memory{found && <span className="b-tag">App found</span>}</>}
        line={mcpUrl ? GROK_BOT_MEMORY_LINE : GROK_BOT_NO_SERVER_LINE}>
        {mcpUrl && <button type="button" className="btn" onClick={copyLine}>{copied ? "Copied" : "Copy line"}</button>}
        <button type="button" className="btn" onClick={() => void open(GROK_BOT_URL).catch(() => {})}>Open Grok Bot</button>
      </SettingsRow>
      <SettingsRow title="Hand tasks to a Grok Bot routine"
        line={'Paste a routine\'s webhook. Your AI apps can then start it through Tavro when you ask. It is one way: the answer stays in Grok Bot. Needs "Let my AI apps ask each other" on.'} />
      <div className="b-webhook">
        <label>
          <span>Webhook address</span>
          <input type="text" className="b-set-field" value={address} placeholder="https://... webhook address"
            onChange={(e) => setAddress(e.target.value)} />
        </label>
        <label>
          <span>Webhook key</span>
          <input type="password" className="b-set-field" autoComplete="off" value={key}
            placeholder={state.key_set ? "Key saved" : "Webhook key"} onChange={(e) => setKey(e.target.value)} />
        </label>
        <div className="b-actions">
          <button type="button" className="btn" disabled={busy || (address === "" && key === "")} onClick={() => void save()}>Save</button>
          {canTest && <button type="button" className="btn" disabled={busy} onClick={() => void test()}>Send test</button>}
        </div>
      </div>
      {status && <p className="b-status" role="status">{status}</p>}
    </section>
  );
}
