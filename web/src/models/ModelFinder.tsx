// The model finder: searches open models on the model hub, sized for this
// machine, downloads one through Ollama and makes it the chat model.
import { useEffect, useRef, useState } from "react";
import { api, callBotsRoute } from "../api";
import { IconClose } from "../ui";
import { downloadsText, gigabytesText } from "./formatText";
import { announceModelsChanged } from "./modelsChanged";
import { OLLAMA_DOWNLOAD_URL, openOutside } from "./openOutside";

export const SEARCH_DELAY_MS = 350;
export const PULL_POLL_MS = 700;
// Pull tags name the hub's short host, the repository and the size.
const HUB_HOST = "hf.co";

type Size = { name: string; tag: string; sizeLabel?: string; fit?: string; fitLine?: string; local?: boolean };
type Repo = { id: string; name: string; author?: string; downloads?: number; best?: string; quants?: Size[] };
type Result = { query?: string; results?: Repo[]; machine?: { label?: string } };
type Pull = { tag?: string; state?: string; percent?: number; completed?: number; total?: number; error?: string; installed?: boolean };

const FIT_LABELS: Record<string, string> = { fits: "fits", tight: "tight fit", too_big: "too big" };
export const fitLabel = (fit?: string) => FIT_LABELS[fit ?? ""] ?? "";
export const pullRunning = (pull: Pull | null) => pull?.state === "checking" || pull?.state === "downloading";
export const pullBelongs = (pull: Pull | null, repo: Repo) =>
  typeof pull?.tag === "string" && pull.tag.startsWith(`${HUB_HOST}/${repo.id}:`);

const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : "Something went wrong.");

export function ModelFinder({ onClose, onPulled }: { onClose: () => void; onPulled: (tag: string) => void }) {
  const [text, setText] = useState("");
  const [result, setResult] = useState<Result | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [openRepo, setOpenRepo] = useState<string | null>(null);
  const [pull, setPull] = useState<Pull | null>(null);
  const [usedForChat, setUsedForChat] = useState<string | null>(null);
  const latest = useRef(0);
  const field = useRef<HTMLInputElement>(null);
  const pulledCb = useRef(onPulled);
  pulledCb.current = onPulled;

  useEffect(() => field.current?.focus(), []);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => { if (e.key === "Escape") onClose(); };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);

  useEffect(() => {
    const request = ++latest.current;
    setLoading(true);
    const run = () => {
      callBotsRoute("bots_hf_search", { query: text }).then(
        (answer) => {
          if (request !== latest.current) return;
          setResult(answer && typeof answer === "object" ? answer : { results: [] });
          setError(null);
          setOpenRepo(null);
          setLoading(false);
        },
        (e) => {
          if (request !== latest.current) return;
          setError(messageOf(e));
          setLoading(false);
        },
      );
    };
    if (text === "") {
      run();
      return;
    }
    const timer = setTimeout(run, SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [text]);

  useEffect(() => {
    callBotsRoute("bots_hf_pull_status", {}).then((answer) => {
      if (answer?.tag) setPull(answer);
    }, () => {});
  }, []);

  const running = pullRunning(pull);
  useEffect(() => {
    if (!running) return;
    let stopped = false;
    const timer = setInterval(() => {
      callBotsRoute("bots_hf_pull_status", {}).then((answer) => {
        if (stopped || !answer || typeof answer !== "object") return;
        setPull(answer);
        if (answer.state === "done" && answer.tag) pulledCb.current(answer.tag);
      }, () => {});
    }, PULL_POLL_MS);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [running]);

  const download = (size: Size) => {
    callBotsRoute("bots_hf_pull_start", { tag: size.tag }).then(
      (answer) => setPull(answer),
      (e) => setPull({ tag: size.tag, state: "error", error: messageOf(e) }),
    );
  };
  const cancel = () => callBotsRoute("bots_hf_pull_cancel", {}).then((answer) => setPull(answer), () => {});
  const useForChat = (tag: string) => {
    api.localModelsSet({ chatProvider: "ollama", chatModel: tag }).then(() => {
      setUsedForChat(tag);
      announceModelsChanged();
      pulledCb.current(tag);
    }, () => {});
  };

  const repos = result?.results ?? [];
  const machine = result?.machine?.label ? `your ${result.machine.label}` : "this computer";

  return (
    <div className="mf-scrim" onMouseDown={(e) => { if (e.target === e.currentTarget) onClose(); }}>
      <div className="mf-dialog" role="dialog" aria-modal="true" aria-label="Find a model">
        <div className="mf-head">
          <strong>Find a model</strong>
          <button type="button" className="btn btn-link" aria-label="Close" onClick={onClose}><IconClose size={16} /></button>
        </div>
        <p className="muted">Open models from Hugging Face, sized for {machine}. They run on this computer, nothing leaves it.</p>
        <input ref={field} type="search" className="lm-input mf-search" aria-label="Search models" spellCheck={false}
          placeholder="Search, for example qwen, gemma or llama" value={text} onChange={(e) => setText(e.target.value)} />
        {pull?.state === "no_ollama" && (
          <div className="lm-shade">
            Tavro downloads models through Ollama, a free app that runs them on your computer.{" "}
            {pull.installed ? "Open Ollama, then try again." : "Install it, then try again."}{" "}
            <button type="button" className="btn btn-small" onClick={() => openOutside(OLLAMA_DOWNLOAD_URL)}>Get Ollama</button>
          </div>
        )}
        {error && <p className="mf-error" role="alert">{error}</p>}
        {!error && result && repos.length === 0 && !loading && (
          <p className="muted">Nothing found for "{result.query ?? ""}". Try a shorter name.</p>
        )}
        {!result && loading && <p className="muted">Looking…</p>}
        {repos.length > 0 && (
          <>
            <div className="lm-section">{result?.query ? "Results" : "Popular models that fit"}{loading ? " · updating" : ""}</div>
            <div className={`mf-list${loading ? " mf-stale" : ""}`}>
              {repos.map((repo) => (
                <RepoRow key={repo.id} repo={repo} open={openRepo === repo.id} pull={pull} usedForChat={usedForChat}
                  toggle={() => setOpenRepo((o) => (o === repo.id ? null : repo.id))}
                  download={download} cancel={cancel} useForChat={useForChat} />
              ))}
            </div>
          </>
        )}
        <p className="muted lm-small">Fit is a rough guide: the file plus room for the conversation, against 75% of your memory.</p>
      </div>
    </div>
  );
}

type RowProps = {
  repo: Repo; open: boolean; pull: Pull | null; usedForChat: string | null; toggle: () => void;
  download: (size: Size) => void; cancel: () => void; useForChat: (tag: string) => void;
};

function RepoRow({ repo, open, pull, usedForChat, toggle, download, cancel, useForChat }: RowProps) {
  const sizes = repo.quants ?? [];
  const best = sizes.find((s) => s.name === repo.best) ?? sizes[0];
  const [chosen, setChosen] = useState<string | undefined>(best?.tag);
  const size = sizes.find((s) => s.tag === chosen) ?? best;
  const mine = pullBelongs(pull, repo) ? pull : null;
  const ready = size && ((mine?.state === "done" && mine.tag === size.tag) || size.local);
  return (
    <div className="mf-repo">
      <button type="button" className="mf-repo-head" aria-expanded={open} onClick={toggle}>
        <strong>{repo.name}</strong>
        <span className="muted">{repo.author} · {downloadsText(repo.downloads)} downloads</span>
        {best && <span className="muted">Best fit: {best.name}, {best.sizeLabel}, {fitLabel(best.fit)}</span>}
      </button>
      {open && (
        <div className="mf-repo-body">
          <div role="radiogroup" aria-label="Size" className="mf-sizes">
            {sizes.map((s) => (
              <button key={s.tag} type="button" role="radio" aria-checked={s.tag === size?.tag}
                className={`mf-size${s.fit === "too_big" ? " mf-dim" : ""}`} onClick={() => setChosen(s.tag)}>
                <span className={`lm-dot mf-fit-${s.fit}`} aria-hidden="true" />
                <strong>{s.name}</strong> <span>{s.sizeLabel}</span>{" "}
                <span className="muted">{s.local ? "On this computer" : s.fitLine}</span>
              </button>
            ))}
          </div>
          {size && (
            <div className="mf-action">
              {mine && pullRunning(mine) ? (
                <>
                  <progress aria-label="Download progress" max={100} value={Number(mine.percent) || 0} />
                  <span>{mine.total ? `${gigabytesText(mine.completed)} of ${gigabytesText(mine.total)}` : "Starting"}</span>
                  <button type="button" className="btn btn-link" onClick={cancel}>Cancel</button>
                </>
              ) : ready ? (
                <>
                  <span>Ready on this computer.</span>{" "}
                  {usedForChat === size.tag ? <span>Used for chat.</span> : (
                    <button type="button" className="btn btn-small" onClick={() => useForChat(size.tag)}>Use it for chat</button>
                  )}
                </>
              ) : (
                <>
                  <button type="button" className="btn btn-primary btn-small" disabled={pullRunning(pull)} onClick={() => download(size)}>
                    Download {size.name} · {size.sizeLabel}
                  </button>
                  {mine?.state === "error" && <span className="mf-error">{mine.error}</span>}
                  {mine?.state === "cancelled" && <span className="muted">Cancelled.</span>}
                </>
              )}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
