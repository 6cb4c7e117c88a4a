// The user's own model servers: found on this computer and the network,
// added by address (with a key when the server needs one), picked with a
// model and a memory window, and checked. Every answer with a view replaces
// the page's view.
import { useEffect, useState } from "react";
import { errorText } from "../../api/commandCall";
import { keyGoesText, platformWords } from "../../ui";
import { savedKeyText } from "./aiFormats";
import type { BotsCall } from "../../api/commandCall";
import { LMSTUDIO_URL, OLLAMA_DOWNLOAD_URL, openOutside } from "../../models/openOutside";
import { Segmented } from "../blocks/SettingsToggle";
import { AdminBadge, ConnectionCheck, LabelRow, LinkButton } from "./aiParts";
import { errorLine, failedTest, policyFlags, type TestResult, windowChoices } from "./aiFormats";
import { MemoryEngineLine, ModelDownloadOffer, ServerModelRow } from "./ownServerParts";

type Found = { name: string; address: string; ok?: boolean; here?: boolean; from_admin?: boolean; models?: number; tool_models?: number; saved?: boolean };
type Detection = { found: Found[]; allowed?: boolean; error?: string };

/** A server route answers {view}, a whole view, or ok false with an error. */
export function viewOfAnswer(answer: any): any | null {
  if (answer?.providers) return answer;
  return answer?.view ?? null;
}

const modelsText = (n: number) => (n === 1 ? "1 model for bots" : `${n} models for bots`);

function foundLine(f: Found): string {
  if (!f.ok) return "Not reachable right now";
  const where = f.here ? "This computer" : f.address;
  const models = f.models ?? 0;
  const tools = f.tool_models ?? 0;
  const what = models === 0 ? " · no models downloaded yet"
    : tools === 0 ? " · no model here can use tools yet" : ` · ${tools} of ${models} models can run bots`;
  return `${where}${what}`;
}

export function OwnServersRegion({ view, reload, setView, call }: {
  view: any; reload: () => Promise<unknown>; setView: (view: any) => void; call: BotsCall;
}) {
  const words = platformWords();
  const settings = view.settings ?? {};
  const policy = view.policy ?? {};
  const servers: any[] = (view.providers ?? []).filter((p: any) => p.own && !p.gpu);
  const chosen = servers.find((s) => s.id === settings.preset) ?? null;
  const [detection, setDetection] = useState<Detection | null>(null);
  const [detecting, setDetecting] = useState(false);
  const [address, setAddress] = useState("");
  const [key, setKey] = useState("");
  const [keyShown, setKeyShown] = useState(false);
  const [connecting, setConnecting] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [serverBusy, setServerBusy] = useState(false);
  const [testing, setTesting] = useState(false);
  // A check belongs to the server and model it was run for; another pick hides it.
  const [checked, setChecked] = useState<{ of: string; result: TestResult } | null>(null);
  const pickKey = (v: any) => `${v?.settings?.preset ?? ""}\u0000${v?.settings?.model ?? ""}`;
  const [adding, setAdding] = useState(false);
  const [whyOpen, setWhyOpen] = useState(false);

  const detect = async () => {
    setDetecting(true);
    try {
      setDetection(await call("bots_servers_detect", {}));
    } catch (e) {
      setDetection({ found: [], error: errorText(e) });
    }
    setDetecting(false);
  };
  useEffect(() => {
    void detect();
  }, [call]);
  useEffect(() => setError(null), [settings.preset, settings.model]);

  const test = async (of = pickKey(view)) => {
    setTesting(true);
    try {
      setChecked({ of, result: await call("bots_model_test", {}) });
    } catch (e) {
      setChecked({ of, result: failedTest(e) });
    }
    setTesting(false);
    await reload().catch(() => {});
  };

  const apply = (answer: any) => {
    if (answer?.ok === false) {
      setError(errorLine(answer.error) || "That did not work.");
      return;
    }
    const next = viewOfAnswer(answer);
    if (next) setView(next);
  };
  const send = async (route: string, args: Record<string, unknown>) => {
    setError(null);
    try {
      apply(await call(route, args));
    } catch (e) {
      setError(errorText(e));
    }
  };
  const serverAction = async (route: string, id: string) => {
    setServerBusy(true);
    await send(route, { id });
    setServerBusy(false);
  };

  const connect = async (to: string, withKey: string | null) => {
    setConnecting(to);
    setError(null);
    try {
      const answer = await call("bots_server_add", { address: to, key: withKey || null });
      if (answer?.ok === true) {
        setAddress("");
        setKey("");
        setKeyShown(false);
        setAdding(false);
        if (answer.view) setView(answer.view);
        setConnecting(null);
        void detect();
        await test(pickKey(answer.view ?? view));
        return;
      }
      if (answer?.needs_key) setKeyShown(true);
      setAddress((typed) => typed || to);
      setError(errorLine(answer?.error) || "The server was not added.");
    } catch (e) {
      setAddress((typed) => typed || to);
      setError(errorText(e));
    }
    setConnecting(null);
  };

  if (policyFlags(policy).ownForbidden || detection?.allowed === false) {
    return (
      <div className="ai-region" aria-label="Your own server">
        <p>Your admin has not allowed your own servers. <AdminBadge setBy={policy.set_by} /></p>
      </div>
    );
  }

  const fresh = (detection?.found ?? []).filter((f) => !f.saved);
  const showFinder = !chosen || fresh.length > 0 || adding;
  const chatOnly: { label: string }[] = chosen?.chat_only ?? [];
  const model = chosen?.models?.find((m: any) => m.id === settings.model) ?? null;
  const stored = settings.last_test && chosen && settings.last_test.preset === chosen.id && settings.last_test.model === settings.model
    ? settings.last_test : null;
  const result = checked?.of === pickKey(view) ? checked.result : null;
  const shown = result ?? stored;
  const toolsPassed = Array.isArray(shown?.steps) && shown.steps.some((s: any) => s?.id === "tools" && s.ok === true);
  const localOllama = chosen?.here && chosen?.kind === "ollama";
  const sizes = chosen ? windowChoices(chosen.models ?? []) : [];

  return (
    <div className="ai-region" aria-label="Your own server">
      {chosen && (
        <>
          <p className="ai-dest">
            {`Your data goes to: ${chosen.here ? "nowhere. It stays on this computer." : chosen.local ? `${chosen.name}, on your own network` : chosen.name}`}
          </p>
          <p className="b-hint">No outside company sees your chats, and nothing is used for training.</p>
          <MemoryEngineLine server={chosen} call={call} />
        </>
      )}
      {servers.length > 0 && (
        <>
          <div className="b-label">Your servers{policy.own_servers_only && <AdminBadge setBy={policy.set_by} />}</div>
          <div className="b-choices" role="radiogroup" aria-label="Your servers">
            {servers.map((s) => {
              const tools = (s.models ?? []).length;
              const only = (s.chat_only ?? []).length;
              return (
                <div key={s.id} className={s.id === settings.preset ? "b-choice on" : "b-choice"}>
                  <input type="radio" name="own-server" aria-label={s.name} checked={s.id === settings.preset} disabled={s.allowed === false}
                    onChange={() => void send("bots_model_set", { preset: s.id, region: "own" })} />
                  <span className="b-choice-text">
                    <span className="t">{s.name}</span>
                    <span className="d">{`${s.here ? "This computer" : s.origin} · ${modelsText(tools)}${only ? `, ${only} chat only` : ""}`}</span>
                  </span>
                  <span className="ai-label-links">
                    <LinkButton disabled={serverBusy} onClick={() => void serverAction("bots_server_refresh", s.id)}>Look again</LinkButton>
                    <LinkButton disabled={serverBusy} onClick={() => void serverAction("bots_server_remove", s.id)}>Remove</LinkButton>
                  </span>
                </div>
              );
            })}
          </div>
        </>
      )}
      {chosen && (
        <>
          <div className="b-label">Model</div>
          {(chosen.models ?? []).length > 0 ? (
            <div className="b-choices" role="radiogroup" aria-label="Model">
              {chosen.models.map((m: any) => (
                <ServerModelRow key={m.id} m={m} chosen={m.id === settings.model} onChoose={() => void send("bots_model_set", { model: m.id })}
                  toolsPassed={m.id === settings.model && toolsPassed} />
              ))}
            </div>
          ) : !localOllama && (
            <p className="b-hint">{`No model on ${chosen.name} can use tools yet. Ask whoever runs it to add one such as Qwen3.5 9B, then press Look again.`}</p>
          )}
          {localOllama && <ModelDownloadOffer server={chosen} view={view} setView={setView} call={call} />}
          {chatOnly.length > 0 && (
            <div className="ai-why">
              <LinkButton onClick={() => setWhyOpen((o) => !o)}>
                {whyOpen ? "Hide" : chatOnly.length === 1 ? "Why is 1 model missing?" : `Why are ${chatOnly.length} models missing?`}
              </LinkButton>
              {whyOpen && <span>{` ${chatOnly.map((m) => m.label).join(", ")} cannot use tools, so a bot could not read your files or apps with ${chatOnly.length === 1 ? "it" : "them"}.`}</span>}
            </div>
          )}
          <div className="b-label">Memory window</div>
          <Segmented label="Memory window" value={chosen.window ? String(chosen.window) : "auto"} options={sizes}
            onChoose={(v) => void send("bots_server_set", { id: chosen.id, window: v === "auto" ? null : Number(v) })} />
          <p className="b-hint">
            {(chosen.window ? "A bigger window remembers more of a chat but needs more memory and starts slower."
              : chosen.here ? "Auto picks the biggest window this computer has room for."
                : "Auto uses what the server is set to. Pick a size only if your IT team agrees.")
              + " Long chats are summarised, so nothing important is lost either way."}
          </p>
          {(!chosen.keyless || view.keys?.[chosen.id]?.saved) && (
            <>
              <div className="b-label">Access key</div>
              <p className="b-hint">
                {view.keys?.[chosen.id]?.saved
                  ? savedKeyText(view.keys[chosen.id], words.keyStore)
                  : "This server needs a key. Add it again above with the key."}
              </p>
            </>
          )}
          {!chosen.here && String(chosen.origin ?? "").startsWith("http:") && (
            <p className="b-warn">
              This server uses plain http. That is fine inside your office network, but ask IT for an https address if people connect
              from home without a VPN.
            </p>
          )}
          <ConnectionCheck testing={testing} disabled={!model} testingText="Testing… the first time can take a minute while the model loads"
            onTest={() => void test()} fresh={result} shown={shown} what={model ? ` · ${model.label ?? model.id} on ${chosen.name}` : ""}
            idle="Press Test to check the server, the model and tool use." />
        </>
      )}
      {showFinder ? (
        <>
          <LabelRow label={servers.length ? "Also found" : "Found on this computer and your network"}>
            <LinkButton disabled={detecting} onClick={() => void detect()}>{detecting ? "Looking…" : "Look again"}</LinkButton>
          </LabelRow>
          {detecting ? <p className="b-hint">Looking for Ollama, LM Studio, llama.cpp, vLLM and Jan…</p>
            : fresh.length === 0 && (servers.length ? <p className="b-hint">Nothing new found.</p> : (
              <div className="b-hint">
                <p>No model server running on this computer.</p>
                <p>
                  {"Install "}<LinkButton onClick={() => openOutside(OLLAMA_DOWNLOAD_URL)}>Ollama</LinkButton>{" or "}
                  <LinkButton onClick={() => openOutside(LMSTUDIO_URL)}>LM Studio</LinkButton>
                  , download a model such as Qwen3 8B and look again, or add your firm's server below.
                </p>
              </div>
            ))}
          {!detecting && fresh.length > 0 && (
            <div className="b-group">
              {fresh.map((f) => (
                <div key={f.address} className="b-row">
                  <span className={`ai-dot${f.ok ? " good" : " bad"}`} aria-hidden="true" />
                  <div className="b-row-text">
                    <div className="b-row-title">{f.name}{f.from_admin && <span className="b-tag">From your IT team</span>}</div>
                    <div className="b-row-line">{foundLine(f)}</div>
                  </div>
                  <button type="button" className="btn" disabled={connecting !== null} onClick={() => void connect(f.address, null)}>
                    {connecting === f.address ? "Connecting…" : "Use"}
                  </button>
                </div>
              ))}
            </div>
          )}
          <div className="b-label">Add a server by address</div>
          <div className="ai-key-row">
            <input className="ai-input" aria-label="Server address" value={address} placeholder="gpu.office.lan:11434"
              onChange={(e) => setAddress(e.target.value)}
              onKeyDown={(e) => e.key === "Enter" && address.trim() && void connect(address.trim(), key)} />
            <button type="button" className="btn" disabled={!address.trim() || connecting !== null}
              onClick={() => void connect(address.trim(), key)}>
              {connecting !== null && connecting === address.trim() ? "Connecting…" : "Connect"}
            </button>
          </div>
          {keyShown || key ? (
            <input className="ai-input" type="password" autoComplete="off" aria-label="Access key" value={key}
              placeholder="Access key from your IT team" onChange={(e) => setKey(e.target.value)} />
          ) : <LinkButton onClick={() => setKeyShown(true)}>The server needs a key</LinkButton>}
          {error && <p className="b-error" role="alert">{error}</p>}
          <p className="b-hint">
            {`Plain http addresses work only inside your own network, so a key never crosses the internet unprotected. ${keyGoesText(words.keyStore)}`}
          </p>
        </>
      ) : (
        <>
          {error && <p className="b-error" role="alert">{error}</p>}
          <LinkButton onClick={() => setAdding(true)}>Add another server</LinkButton>
        </>
      )}
    </div>
  );
}
