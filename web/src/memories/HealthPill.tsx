// The status card at the foot of the classic sidebar: the one thing about the
// memory worth knowing now, and the one action that fits it.
import { type ReactNode, useEffect, useRef, useState } from "react";
import { api } from "../api";
import { Spinner } from "../ui";
import { foundOllama, startOutcome } from "../models/localModels";
import { probeMcp } from "./DashboardView";
import {
  type Download, type HealthInputs, type Job, type McpState, countsCaption, downloadCaption, engineAfterDownload, isCloudLike,
  pickHealthCard, progressPercent,
} from "./healthModel";
import "./memories.css";

type Props = { brain: string; setBrain: (state: string) => void; aiMode: string; go: (target: string) => void };

const PROGRESS_MS = 1200;
const DIAGNOSE_MS = 6000;
const CLOUD_MS = 4000;
const REEMBED_RUNNING_MS = 1800;
const REEMBED_IDLE_MS = 6000;

function usePoll(run: () => void, ms: number, keys: unknown[], on = true) {
  useEffect(() => {
    if (!on) return;
    run();
    const timer = setInterval(run, ms);
    return () => clearInterval(timer);
  }, keys); // eslint-disable-line react-hooks/exhaustive-deps
}

function useReembed(restart: number) {
  const [status, setStatus] = useState<any>(null);
  useEffect(() => {
    let alive = true;
    let timer: ReturnType<typeof setTimeout>;
    const poll = () => {
      api.reembedStatus().then(
        (s: any) => { if (!alive) return; setStatus(s); timer = setTimeout(poll, s?.running ? REEMBED_RUNNING_MS : REEMBED_IDLE_MS); },
        () => { if (alive) timer = setTimeout(poll, REEMBED_IDLE_MS); },
      );
    };
    poll();
    return () => { alive = false; clearTimeout(timer); };
  }, [restart]);
  return status;
}

export function HealthPill({ brain, setBrain, aiMode, go }: Props) {
  const [job, setJob] = useState<Job | null>(null);
  const [download, setDownload] = useState<Download | null>(null);
  const [diagnosis, setDiagnosis] = useState<HealthInputs["diagnosis"]>(null);
  const [cloud, setCloud] = useState<any>(null);
  const [mcp, setMcp] = useState<McpState>(null);
  const [starting, setStarting] = useState(false);
  const [notInstalled, setNotInstalled] = useState(false);
  const alive = useRef(true);
  const checkedLocal = useRef(false);
  const brainRef = useRef(brain);
  brainRef.current = brain;
  // A progress answer asked for before the latest start tells of an older download.
  const starts = useRef(0);
  const cloudLike = isCloudLike(aiMode);
  const reembed = useReembed(cloudLike ? 1 : 0);

  useEffect(() => () => { alive.current = false; }, []);

  // While the engine reads as downloading, the pill follows the download to
  // its end: the model ready, or the download's failure shown.
  const followDownload = (d: Download | null) => {
    setDownload(d);
    const state = d?.state;
    if ((state === "downloading" || state === "verifying") && brainRef.current !== "downloading") setBrain("downloading");
    const after = engineAfterDownload(d);
    if (after && brainRef.current === "downloading") setBrain(after);
  };
  usePoll(() => {
    const asked = starts.current;
    api.zelkoProgress().then((p: any) => {
      if (!alive.current || !p || asked !== starts.current) return;
      setJob([p.memories, p.index, p.dedup].find((j) => j?.phase === "running") ?? null);
      followDownload(p.download ?? null);
    }, () => {});
  }, PROGRESS_MS, [brain]);
  usePoll(() => {
    api.ollamaDiagnose().then((d: any) => alive.current && setDiagnosis(d?.status ? d : null), () => {});
  }, DIAGNOSE_MS, []);
  usePoll(() => void probeMcp().then((s) => alive.current && setMcp(s)), 30_000, []);
  usePoll(() => {
    api.cloudStatus().then((c: any) => alive.current && setCloud(c), () => {});
  }, CLOUD_MS, [aiMode === "cloud"], aiMode === "cloud");

  useEffect(() => {
    api.brainStatus().then((s: any) => {
      if (alive.current && s?.state === "ready" && brainRef.current !== "ready") setBrain("ready");
    }, () => {});
  }, [brain, setBrain]);

  useEffect(() => {
    if (cloudLike || checkedLocal.current) return;
    checkedLocal.current = true;
    if (brain !== "off") return;
    api.cloudStatus().then((c: any) => {
      if (c?.aiMode === "local") api.ollamaEnsureRunning().catch(() => {});
    }, () => {});
  }, [cloudLike, brain]);

  const startEngine = async () => {
    setStarting(true);
    setNotInstalled(false);
    try {
      const outcome = startOutcome(await api.ollamaEnsureRunning());
      if (outcome === "not-installed") {
        setNotInstalled(true);
        setBrain("off");
      } else if (outcome === "unavailable") {
        // The fallback of a server that is not there: nothing downloads, so the pill offers the start again.
        setBrain("off");
      } else {
        starts.current += 1;
        setDownload(null);
        setBrain("downloading");
        brainRef.current = "downloading";
        api.brainDownloadStart().then((d: any) => {
          if (alive.current && d && typeof d === "object" && !d.unavailable) followDownload(d);
        }, () => {});
      }
    } catch {
      setBrain("off");
    }
    if (alive.current) setStarting(false);
  };

  const reembedTotals = () => {
    const r = reembed ?? {};
    const split = typeof r.notes?.total === "number" || typeof r.memories?.total === "number";
    return split ? { done: (r.notes?.done ?? 0) + (r.memories?.done ?? 0), total: (r.notes?.total ?? 0) + (r.memories?.total ?? 0) }
      : { done: r.done, total: r.total };
  };

  const card = pickHealthCard({
    brain, aiMode, reembedRunning: reembed?.running === true, hasKey: cloud?.hasKey === true, mcp, job, download, diagnosis,
    starting, notInstalled,
  });
  const mcpCard = () => mcp?.ok
    ? show("Memory is live", "Your AI apps can reach it", "var(--ok)", () => go("integrations"))
    : show("Memory server is down", "Click to fix", "var(--warn)", () => go("integrations"));

  function show(title: ReactNode, sub: ReactNode, dot: string | null, onClick?: () => void, extra?: ReactNode, tip?: string) {
    const inner = (
      <>
        <span className="hp-title">{dot === null ? <Spinner /> : <span className={dot === "pulse" ? "ob-pulse mb-dot" : "mb-dot"}
          style={{ background: dot === "pulse" ? "var(--accent)" : dot, width: dot === "pulse" ? 7 : 8, height: dot === "pulse" ? 7 : 8 }} />}{title}</span>
        {sub && <span className="hp-sub t-dimmer">{sub}</span>}
        {extra}
      </>
    );
    return onClick ? <button type="button" className="card hp-card" title={tip} onClick={onClick}>{inner}</button>
      : <div className="card hp-card" title={tip}>{inner}</div>;
  }
  const bar = (percent: number, caption: string) => (
    <><span className="hp-bar progress"><span style={{ width: `${percent}%` }} /></span><span className="hp-caption">{caption}</span></>
  );

  switch (card) {
    case "reindexing": {
      const t = reembedTotals();
      return show("Re-indexing notes", null, "pulse", undefined, bar(progressPercent(t.done, t.total), countsCaption(t.done, t.total, undefined)));
    }
    case "cloud-checking": return show("Checking MCP…", "Cloud mode", "var(--accent)", () => go("memories"));
    case "cloud-mcp": return mcpCard();
    case "cloud-setup": return show("Brain needs setup", "Add key in Settings", "var(--warn)", () => go("settings"));
    case "job": {
      const title = job?.kind === "memories" ? "Building memories" : job?.kind === "index" ? "Indexing notes" : "Working";
      return show(title, null, "pulse", undefined, bar(progressPercent(job?.done, job?.total), countsCaption(job?.done, job?.total, job?.label)));
    }
    case "download":
      return show(download?.state === "verifying" ? "Verifying model" : "Getting the model", null, "var(--accent)", undefined,
        bar(typeof download?.percent === "number" ? download.percent : 0, downloadCaption(download)));
    case "download-failed":
      return show("Model download failed", download?.status || "Try again", "var(--warn)", () => void startEngine(), undefined, download?.status);
    case "ollama": {
      const status = diagnosis?.status;
      const port = foundOllama(diagnosis)?.port;
      return show(status === "wrong-port" ? "Ollama on a different port" : status === "remote-unreachable" ? "Can't reach your Ollama" : "Ollama unreachable",
        status === "wrong-port" && port ? `It's on port ${port} · fix in Settings` : "Open Settings to set the address",
        "var(--warn)", () => go("settings"), undefined, diagnosis?.message);
    }
    case "starting": return show("Starting the brain…", "launching Ollama for you", null);
    case "not-installed": return show("Turn on your memory", "About 2 minutes · search already works", "var(--ink-3)", () => go("settings"));
    case "turn-on": return show("Turn on your memory", "Search already works · memories are waiting", "var(--ink-3)", () => void startEngine());
    case "local-checking": return show("Checking MCP…", "Local mode", "var(--ok)", () => go("memories"));
    default: return mcpCard();
  }
}
