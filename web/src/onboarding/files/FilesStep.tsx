// Setup step "Your files": Tavro indexes the home folder, shows how far it
// got, and lists the note sources it detected on this machine.
import { useEffect, useRef, useState } from "react";
import { api } from "../../api";
import { platformKind, SkeletonLine } from "../../ui";
import { list, text } from "../frame/answers";
import { DiskAccessPanel, type PermissionStatus } from "./DiskAccessPanel";
import { detectedRows, markdownCount, nextProgress, NO_PROGRESS, type Progress, type SourceRow } from "./filesScan";
import { OnboardingStepFrame } from "../frame/OnboardingStepFrame";
import { ignore, useAlive } from "../../ui/useAlive";
import { percent } from "../profile/websiteRun";

type Props = { next: () => void; back?: () => void; now?: () => number };
type Phase = "ask" | "scanning" | "found";

const PENDING_KEY = "tavro-full-scan-pending";
const POLL_MS = 1200;

export function FilesStep({ next, back, now = Date.now }: Props) {
  const alive = useAlive();
  const [phase, setPhase] = useState<Phase>("ask");
  const [waiting, setWaiting] = useState(false);
  const [home, setHome] = useState("");
  const [roots, setRoots] = useState<{ name: string; path: string }[]>([]);
  const [count, setCount] = useState<number | null>(null);
  const [progress, setProgress] = useState<Progress>(NO_PROGRESS);
  const [rows, setRows] = useState<SourceRow[] | null>(null);
  const startedAt = useRef<number | null>(null);
  const scanStarted = useRef(false);
  const toScanning = () => setPhase((p) => (p === "ask" ? "scanning" : p));
  const looking = phase !== "ask";

  useEffect(() => {
    api.fdaStatus().then((status) => alive.current && status?.fullDiskAccess === true && toScanning(), ignore);
  }, [alive]);

  useEffect(() => {
    if (phase !== "scanning") return;
    api.reportOnboardingStage("access:scanning").catch(ignore);
    startedAt.current = now();
    api.roots().then((answer) => {
      if (!alive.current) return;
      const folder = text(answer?.home);
      setHome(folder);
      setRoots(list(answer?.roots));
      scanStarted.current = true;
      api.startHomeIndex().catch(ignore);
      api.countMarkdown(folder).then((n) => alive.current && setCount(markdownCount(n)), ignore);
    }, () => alive.current && setPhase("found"));
  }, [phase === "scanning"]);

  useEffect(() => {
    if (!looking) return;
    let stopped = false;
    const poll = () => api.zelkoProgress().then((answer) => {
      if (!stopped && alive.current) setProgress((p) => nextProgress(p, answer, startedAt.current, scanStarted.current));
    }, ignore);
    void poll();
    const timer = setInterval(poll, POLL_MS);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [looking]);

  useEffect(() => {
    if (!looking) return;
    const settle = (call: () => Promise<unknown>) => call().catch(() => null);
    void settle(() => api.roots()).then(async (answer: any) => {
      const folder = text(answer?.home);
      const [scan, notion, murmio, dictation] = await Promise.all([
        folder ? settle(() => api.dataSourcesScan(folder)) : Promise.resolve(null),
        settle(() => api.notionDetect()), settle(() => api.murmioDetect()), settle(() => api.dictationDetect()),
      ]);
      if (alive.current) setRows(detectedRows({ scan, notion, murmio, dictation }));
    });
  }, [looking]);

  useEffect(() => {
    if (!progress.finished) return;
    const timer = setTimeout(next, 900);
    return () => clearTimeout(timer);
  }, [progress.finished]);

  const onStatus = (status: PermissionStatus) => {
    const granted = platformKind() === "mac" ? status.fullDiskAccess : status.fullDiskAccess || status.allAccessible;
    if (granted) toScanning();
  };
  const onWaiting = (w: boolean) => {
    setWaiting(w);
    if (w) api.reportOnboardingStage("access:waiting").catch(ignore);
  };
  const skip = () => {
    api.reportEvent("onboarding.skip", "access", { waitedForAccess: waiting }).catch(ignore);
    next();
  };

  const finished = progress.finished;
  const texts = phase === "ask"
    ? { kicker: waiting ? undefined : "Your files", title: waiting ? undefined : "Choose what to scan",
      sub: waiting ? undefined : "Tavro finds markdown files and PDFs locally, wherever they already live. Nothing is moved, changed, or uploaded." }
    : finished ? { kicker: "Your files", title: "All set", sub: "Your files are indexed. Moving on..." }
      : phase === "scanning"
        ? { kicker: "Your files", title: "Scanning your files", sub: "Tavro is finding markdown files and PDFs. You can continue now, or wait here until it finishes." }
        : { kicker: "Your files", title: "Your home is indexing.", sub: "You can keep going while indexing finishes in the background." };

  return (
    <OnboardingStepFrame back={back} {...texts}
      footer={phase === "ask" ? (
        <>
          <span className="muted ob-small">You can turn this on later in Settings.</span>
          <button type="button" className="btn" onClick={skip}>Skip for now</button>
        </>
      ) : (
        <>
          <span className="muted ob-small">{finished ? "Moving on automatically." : "Indexing keeps running in the background."}</span>
          <button type="button" className="btn btn-primary" onClick={next}>Continue</button>
        </>
      )}>
      {phase === "ask" && (
        <>
          <DiskAccessPanel storageKey={PENDING_KEY} waiting={waiting} onWaiting={onWaiting} onStatus={onStatus}
            onDone={toScanning} onFolderPrompts={toScanning} />
          {!waiting && (
            <details className="ob-details">
              <summary>What Tavro indexes</summary>
              <p className="muted ob-small">Your home folder, including markdown files and PDFs. New files are picked up
                automatically. Large dependency folders are skipped.</p>
            </details>
          )}
        </>
      )}
      {phase === "scanning" && <ScanningView count={count} progress={progress} home={home} />}
      {phase === "found" && (
        <div className="card ob-card">
          <p className="ob-big">{count ?? "..."}</p>
          <p>markdown files under your home, all searchable</p>
          <div className="ob-row ob-wrap">{roots.map((r) => <span key={r.path} className="chip">{r.name}</span>)}</div>
          <p className="muted ob-small">These are quick shortcuts - but everything under your home is indexed, not just these.</p>
        </div>
      )}
      {looking && <DetectedSourcesCard rows={rows} />}
    </OnboardingStepFrame>
  );
}

function ScanningView({ count, progress, home }: { count: number | null; progress: Progress; home: string }) {
  const total = progress.shown?.total ?? 0;
  const done = progress.shown?.done ?? 0;
  const big = count ?? (done > 0 ? done : "...");
  return (
    <div className="card ob-card" role="status">
      <p className="ob-big">{big}</p>
      <p>markdown files and PDFs found</p>
      {total > 0 && <div className="ob-bar"><span style={{ width: `${percent(done, total)}%` }} /></div>}
      <p className="muted ob-small">
        {progress.finished ? "All files indexed"
          : total > 0 ? `${done} / ${total} files indexed` : `Indexing ${home || "your home folder"} in the background`}
      </p>
    </div>
  );
}

export function DetectedSourcesCard({ rows }: { rows: SourceRow[] | null }) {
  return (
    <div className="card ob-card">
      <h3>Auto-detected on this machine</h3>
      {rows === null ? (
        <div className="ob-col"><SkeletonLine width="60%" /><SkeletonLine width="45%" /><SkeletonLine width="52%" /></div>
      ) : rows.length === 0 ? (
        <p className="muted ob-small">Nothing detected yet. Granting access above lets Tavro reach more folders and reveal more sources.</p>
      ) : (
        <>
          <div className="ob-row ob-wrap">
            {rows.map((row) => (
              <span key={row.key} className="chip" data-source={row.key}>
                <strong>{row.count}</strong> {row.label}{row.detail && ` · ${row.detail}`}
              </span>
            ))}
          </div>
          <p className="muted ob-small">More access means more found. Granting access above lets Tavro reach every folder these live in.</p>
        </>
      )}
    </div>
  );
}
