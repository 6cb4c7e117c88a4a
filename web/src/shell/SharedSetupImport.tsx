// The dialog for a shared setup received through an import link.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { listen } from "../api/bridge";
import type { Answer } from "../api/commandCall";
import { PAGE_EVENTS, sendPageEvent } from "../api/pageEvents";
import { Spinner } from "../ui/Skeletons";
import { importFailureText, summarizePack } from "./importSummary";

type Stage =
  | { kind: "closed" }
  | { kind: "loading"; code: string }
  | { kind: "ready" | "importing"; code: string; answer: Answer }
  | { kind: "added"; applied: number }
  | { kind: "failed"; text: string };

const UNAVAILABLE_LINK = "This shared link isn't available.";

export function SharedSetupImport() {
  const [stage, setStage] = useState<Stage>({ kind: "closed" });
  const loading = useRef(false);
  // The code on screen; a click outside forgets it, so a late answer for it is dropped.
  const shown = useRef<string | null>(null);

  const open = useCallback(async (raw: unknown) => {
    const code = typeof raw === "string" ? raw.trim() : "";
    if (code === "" || loading.current) return;
    loading.current = true;
    shown.current = code;
    setStage({ kind: "loading", code });
    try {
      const answer = await api.packByCode({ code });
      if (shown.current !== code) return;
      if (answer?.unavailable) setStage({ kind: "closed" });
      else if (answer?.ok) setStage({ kind: "ready", code, answer });
      else setStage({ kind: "failed", text: UNAVAILABLE_LINK });
    } catch {
      if (shown.current === code) setStage({ kind: "failed", text: UNAVAILABLE_LINK });
    } finally {
      loading.current = false;
    }
  }, []);

  useEffect(() => {
    let alive = true;
    let unlisten: (() => void) | null = null;
    api.takeImportCode().then((code: unknown) => { if (alive) void open(code); }, () => {});
    listen<string>("deep-link://import", (code) => void open(code)).then((stop) => {
      if (alive) unlisten = stop;
      else stop();
    });
    const fromPage = (e: Event) => void open((e as CustomEvent).detail?.code);
    window.addEventListener(PAGE_EVENTS.importCode, fromPage);
    return () => {
      alive = false;
      unlisten?.();
      window.removeEventListener(PAGE_EVENTS.importCode, fromPage);
    };
  }, [open]);

  if (stage.kind === "closed") return null;
  const close = () => {
    shown.current = null;
    setStage({ kind: "closed" });
  };

  const add = async (code: string, answer: Answer) => {
    setStage({ kind: "importing", code, answer });
    try {
      const result = await api.configImportCode(code);
      if (result?.ok) setStage({ kind: "added", applied: Array.isArray(result.applied) ? result.applied.length : 0 });
      else setStage({ kind: "failed", text: importFailureText(result?.error) });
    } catch (error) {
      setStage({ kind: "failed", text: importFailureText(typeof error === "string" ? error : (error as Error)?.message) });
    }
  };

  return (
    <div className="overlay" onMouseDown={(e) => e.target === e.currentTarget && close()}>
      <div className="overlay-card import-card" role="dialog" aria-label="Shared setup">
        {stage.kind === "loading" && (
          <p className="muted">
            <Spinner /> Loading shared setup…
          </p>
        )}
        {(stage.kind === "ready" || stage.kind === "importing") && (
          <ReadyPack answer={stage.answer} busy={stage.kind === "importing"} onCancel={close}
            onAdd={() => add(stage.code, stage.answer)} />
        )}
        {stage.kind === "added" && (
          <>
            <h2>Added to your Claude setup</h2>
            <p>
              Added {stage.applied} {stage.applied === 1 ? "item" : "items"} to your Claude setup.
            </p>
            <p className="muted">Got a setup worth sharing? Publish your own public link in seconds.</p>
            <div className="dialog-actions">
              <button type="button" className="btn" onClick={() => {
                sendPageEvent(PAGE_EVENTS.navigate, { view: "team" });
                close();
              }}>
                Share your own setup
              </button>
              <button type="button" className="btn btn-primary" onClick={close}>Done</button>
            </div>
          </>
        )}
        {stage.kind === "failed" && (
          <>
            <h2>Couldn't import</h2>
            <p>{stage.text}</p>
            <div className="dialog-actions">
              <button type="button" className="btn" onClick={close}>Close</button>
            </div>
          </>
        )}
      </div>
    </div>
  );
}

function ReadyPack({ answer, busy, onCancel, onAdd }: { answer: Answer; busy: boolean; onCancel: () => void; onAdd: () => void }) {
  const pack = summarizePack(answer);
  return (
    <>
      <div className="section-label">Shared setup</div>
      <h2>{pack.name}</h2>
      {pack.description && <p className="muted">{pack.description}</p>}
      <p>
        {pack.count} {pack.count === 1 ? "item" : "items"} to add
      </p>
      <ul className="pack-lines">
        {pack.lines.map((line) => <li key={line}>{line}</li>)}
      </ul>
      {pack.items.length > 0 && (
        <>
          <div className="section-label">What it installs</div>
          <ul className="pack-items" aria-label="What it installs">
            {pack.items.map((item, i) => (
              <li key={i}>
                {item.label}: <strong>{item.name}</strong>
                {item.label === "MCP server" && (
                  <div className="muted">
                    {item.command ? <>Runs <code>{item.command}</code></> : "The command it runs is not given."}
                  </div>
                )}
              </li>
            ))}
          </ul>
        </>
      )}
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onCancel}>Cancel</button>
        <button type="button" className="btn btn-primary" disabled={busy} onClick={onAdd}>
          {busy ? "Adding…" : "Add to my Claude setup"}
        </button>
      </div>
    </>
  );
}
