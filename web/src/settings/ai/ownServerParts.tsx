// Parts of the own-server region: where memories are built, the offer of a
// better-fitting local model with its download, and one model of a server.
import { useEffect, useState } from "react";
import { errorText } from "../../api/commandCall";
import type { BotsCall } from "../../api/commandCall";
import { LinkButton } from "./aiParts";
import { contextText, errorLine, gigabytes, pagesOf, roomText } from "./aiFormats";

type Engine = { kind?: string; host?: string | null };
const bare = (url: string | null | undefined) => (url ?? "").replace(/\/+$/, "");

export function engineText(engine: Engine, server: any): string {
  const sameServer = engine.kind === "server" && bare(engine.host) === bare(server.origin);
  const place = engine.kind === "cloud" ? "a cloud engine, outside your network"
    : engine.kind === "here" ? "this computer"
      : sameServer ? server.name : (engine.host ?? "");
  return `Memories from your notes are built on ${place}.`;
}

export function MemoryEngineLine({ server, call }: { server: any; call: BotsCall }) {
  const [engine, setEngine] = useState<Engine | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    let gone = false;
    setError(null);
    call("bots_memory_engine", {}).then((a) => !gone && setEngine(a), (e) => !gone && setError(errorText(e)));
    return () => {
      gone = true;
    };
  }, [server.id, call]);
  const elsewhere = engine && !(engine.kind === "server" && bare(engine.host) === bare(server.origin))
    && !(engine.kind === "here" && server.here);
  const use = async () => {
    setBusy(true);
    setError(null);
    try {
      const answer = await call("bots_memory_use_server", { id: server.id });
      if (answer?.ok === true) setEngine(answer.engine);
      else setError(errorLine(answer?.error) || "That did not work.");
    } catch (e) {
      setError(errorText(e));
    }
    setBusy(false);
  };
  return (
    <div className="ai-engine">
      {engine && <span>{engineText(engine, server)} </span>}
      {elsewhere && server.kind === "ollama" && !server.here && (
        <LinkButton disabled={busy} onClick={() => void use()}>{busy ? "Checking…" : `Build them on ${server.name} too`}</LinkButton>
      )}
      {error && <p className="b-error" role="alert">{error}</p>}
    </div>
  );
}

const DOWNLOAD_POLL_MS = 1000;

export function ModelDownloadOffer({ server, view, setView, call }: { server: any; view: any; setView: (v: any) => void; call: BotsCall }) {
  const offer = view.suggested_download;
  const [download, setDownload] = useState<any>(view.downloads?.[server.id] ?? null);
  const [error, setError] = useState<string | null>(null);
  const running = download && !download.done && !download.error;

  useEffect(() => {
    if (!running) return;
    const timer = setInterval(() => {
      call("bots_model_download_status", { id: offer?.id }).then((a) => {
        if (a?.download) setDownload(a.download);
        if (a?.view) setView(a.view);
      }, () => {});
    }, DOWNLOAD_POLL_MS);
    return () => clearInterval(timer);
  }, [running, offer?.id, call, setView]);

  if (!offer) return null;
  const has = (server.models ?? []).some((m: any) => m.id === offer.id);
  if (has && !running && !download?.error) return null;
  if (running) {
    return (
      <div className="ai-download" role="status">
        <div>{`Downloading ${download.label ?? offer.label}… ${Math.round(download.percent ?? 0)}%`}</div>
        <progress max={100} value={download.percent ?? 0} />
        <div className="b-hint">{`${gigabytes(offer.bytes ?? 0)}. You can keep using Tavro; this carries on in the background.`}</div>
      </div>
    );
  }
  const start = async () => {
    setError(null);
    try {
      const answer = await call("bots_model_download", { id: offer.id });
      if (answer?.ok === true) setDownload(answer.download ?? { label: offer.label, percent: 0, done: false, error: null });
      else setError(errorLine(answer?.error) || "The download did not start.");
    } catch (e) {
      setError(errorText(e));
    }
  };
  const fits = offer.fits !== false;
  return (
    <div className="ai-download">
      <div className="b-row-title">
        {(server.models ?? []).length === 0 ? `Get ${offer.label}, the best fit for this computer` : `A better fit for this computer: ${offer.label}`}
      </div>
      <div className="b-hint">
        {fits ? `${gigabytes(offer.bytes ?? 0)} download. Uses tools, reads images, remembers long chats. Free, and it runs only on this computer.`
          : roomText(offer.bytes ?? 0, offer.free ?? 0)}
      </div>
      <button type="button" className="btn" disabled={!fits} onClick={() => void start()}>{download?.error ? "Try again" : "Download"}</button>
      {error && <p className="b-error" role="alert">{error}</p>}
    </div>
  );
}

export function serverModelLine(m: any): string {
  const parts = [m.params, m.quant, typeof m.size === "number" ? gigabytes(m.size) : null].filter((p) => p);
  const ctx = typeof m.ctx === "number" && m.ctx > 0 ? `remembers about ${pagesOf(m.ctx)} pages (${contextText(m.ctx)})` : "";
  return [parts.join(" · "), ctx].filter((p) => p).join(" · ");
}

// `toolsPassed`: the last check of this model saw it use a tool, which settles what the server's list left open.
export function ServerModelRow({ m, chosen, onChoose, toolsPassed = false }: {
  m: any; chosen: boolean; onChoose: () => void; toolsPassed?: boolean;
}) {
  const tools = toolsPassed ? "Uses tools" : m.tools_known === false && "Tools not confirmed, Test checks";
  const tags = [m.thinking && "Thinks", m.vision && "Reads images", tools].filter(Boolean) as string[];
  return (
    <label className={chosen ? "b-choice on" : "b-choice"}>
      <input type="radio" name="own-model" checked={chosen} disabled={m.allowed === false} onChange={onChoose} />
      <span className="b-choice-text">
        <span className="t">
          {m.label ?? m.id}
          {m.recommended && <span className="b-tag">Recommended</span>}
          {m.loaded && <span className="b-tag">Loaded</span>}
        </span>
        <span className="d">{serverModelLine(m)}</span>
        {tags.length > 0 && <span className="d">{tags.map((t) => <span key={t} className="b-tag">{t}</span>)}</span>}
      </span>
    </label>
  );
}
