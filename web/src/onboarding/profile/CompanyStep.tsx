// Setup step "Your company": the website Tavro reads to learn the user's
// business, and what that site is to them.
import { useEffect, useRef, useState } from "react";
import { api } from "../../api";
import { IconCheck, Spinner } from "../../ui";
import { count, counted, list, text } from "../frame/answers";
import { OnboardingStepFrame } from "../frame/OnboardingStepFrame";
import { ignore, useAlive } from "../../ui/useAlive";
import { DEFAULT_RELATIONS, EXAMPLE_DOMAIN, type RelationOption } from "../../connectors/websiteTexts";
import { hostOf, percent, readingRun, type Run, runFromSite, siteOf, websiteErrorMessage } from "./websiteRun";

type Props = { next: () => void; back?: () => void; now?: () => number };

export function CompanyStep({ next, back, now = Date.now }: Props) {
  const alive = useAlive();
  const [address, setAddress] = useState("");
  const [relation, setRelation] = useState<string | null>(null);
  const [confirmed, setConfirmed] = useState(false);
  const [detail, setDetail] = useState("");
  const [options, setOptions] = useState<RelationOption[]>(DEFAULT_RELATIONS);
  const [siteId, setSiteId] = useState<string | null>(null);
  const [run, setRun] = useState<Run | null>(null);
  const runNow = useRef(run);
  runNow.current = run;
  const [busy, setBusy] = useState(false);
  const [relationError, setRelationError] = useState<string | null>(null);

  useEffect(() => {
    api.websiteStatus().then((status) => {
      if (!alive.current) return;
      const site = list(status?.sites)[0];
      if (list(status?.relationOptions).length > 0) setOptions(list(status.relationOptions));
      if (!site) {
        setAddress(text(status?.url));
        setDetail(text(status?.orphanRelationDetail));
        return;
      }
      setAddress(text(site.url) || text(status?.url));
      if (site.relationKind) {
        setRelation(site.relationKind);
        setConfirmed(true);
      }
      setDetail(text(site.relationDetail) || text(status?.orphanRelationDetail));
      setSiteId(String(site.id));
      const seeded = readingRun(String(site.id), text(site.host) || hostOf(text(site.url)), now());
      if (site.syncing) setRun({ ...seeded, done: count(site.syncDone), total: count(site.syncTotal) });
      else if (site.lastScanError) setRun({ ...seeded, state: "failed", error: text(site.lastScanError.error) || null });
      else if (site.lastScanAt && count(site.pageCount) > 0) {
        setRun({ ...seeded, state: "done", pages: count(site.pageCount), brandName: text(site.brandName),
          memoryCount: count(site.memoryCount) });
      }
    }, ignore);
  }, [alive]);

  const reading = run?.state === "reading";
  const readingKey = reading ? `${run.siteId}:${run.startedAt}` : null;
  useEffect(() => {
    if (!reading || !run) return;
    let stopped = false;
    const poll = () => api.websiteStatus().then((status) => {
      if (stopped || !alive.current) return;
      const current = runNow.current;
      const site = siteOf(status, current?.siteId ?? null);
      if (!site || current?.state !== "reading") return;
      const moved = runFromSite(current, site);
      runNow.current = moved;
      setRun(moved);
      if (moved.state !== "reading") {
        api.reportEvent("onboarding.website", "website", { outcome: moved.state, error: moved.error, pages: moved.pages })
          .catch(ignore);
      }
    }, ignore);
    void poll();
    const timer = setInterval(poll, 2000);
    return () => {
      stopped = true;
      clearInterval(timer);
    };
  }, [readingKey]);

  const hasSite = siteId !== null;
  const read = async () => {
    const url = address.trim();
    if (!url || busy) return;
    setBusy(true);
    const answer = await api.websiteOnboard({ url, relation: detail.trim() || null, relationKind: relation })
      .catch(() => ({ ok: false, error: "crawl_error" }));
    if (!alive.current) return;
    const host = hostOf(text(answer?.url)) || hostOf(url) || url;
    if (!answer || answer.ok === false || !answer.siteId) {
      setRun({ ...readingRun(null, host, now()), state: "failed", error: text(answer?.error) || "bad_url" });
    } else {
      if (answer.relationKind) {
        setRelation(answer.relationKind);
        setConfirmed(true);
      }
      setSiteId(String(answer.siteId));
      setRun(readingRun(String(answer.siteId), host, now()));
    }
    setBusy(false);
  };

  const retry = async () => {
    if (siteId === null) return read();
    const restarted = readingRun(siteId, run?.host || hostOf(address.trim()), now());
    setRun(restarted);
    const answer = await api.websiteScan({ siteId }).catch(() => null);
    if (alive.current && answer?.ok === false && answer.error !== "already_syncing") {
      setRun((r) => (r && r.startedAt === restarted.startedAt ? { ...r, state: "failed", error: text(answer.error) || null } : r));
    }
  };

  const choose = async (id: string) => {
    if (!hasSite) return setRelation(id);
    if (id === relation) return;
    const previous = relation;
    setRelation(id);
    setRelationError(null);
    setBusy(true);
    const answer = await api.websiteChangeRelation({ siteId, relationKind: id }).catch(() => null);
    if (!alive.current) return;
    if (!answer || answer.ok === false) {
      setRelation(previous);
      setRelationError(answer?.error === "already_syncing"
        ? "Tavro is still reading a site. Try again once it finishes."
        : "Could not change that just now. Try again in a moment.");
    } else {
      setConfirmed(true);
      if (answer.scanStarted) setRun(readingRun(siteId, run?.host || hostOf(address.trim()), now()));
    }
    setBusy(false);
  };

  const locked = busy || reading || (hasSite && confirmed);
  const chosen = options.find((o) => o.id === relation);
  const hint = chosen?.hint ?? (reading ? "You can answer this once the read finishes."
    : hasSite ? "Pick one and Tavro re-reads the site with your answer."
      : address.trim() ? "Answer this before reading so Tavro knows whose business it is. You can also skip it." : null);

  const skip = () => {
    api.reportEvent("onboarding.skip", "website", { started: run !== null }).catch(ignore);
    next();
  };
  const continueWithout = () => {
    api.websiteOnboard({ url: null, relation: detail.trim() || null, relationKind: relation }).catch(ignore);
    next();
  };

  const primary = hasSite ? (
    <button type="button" className="btn btn-primary" onClick={next}>
      {reading ? "Continue, keep reading in the background" : "Continue"}
    </button>
  ) : address.trim() ? (
    <button type="button" className="btn btn-primary" disabled={busy} onClick={read}>
      {busy ? <><Spinner /> Starting...</> : "Read my website"}
    </button>
  ) : (
    <button type="button" className="btn btn-primary" disabled={busy || (!relation && !detail.trim())} onClick={continueWithout}>
      Continue
    </button>
  );

  return (
    <OnboardingStepFrame wide back={back} kicker="Your company" title="Where do you work, or what do you run?"
      sub="Point Tavro at your company, product, or service website. It reads the site to learn what you sell, who it is for, your pricing, and who you compete with, so your AI knows your business without you explaining it every time."
      footer={
        <>
          <button type="button" className="btn btn-link" disabled={busy} onClick={skip}>Skip for now</button>
          {primary}
        </>
      }>
      <label className="ob-form-field">
        <span>Website</span>
        <input className="input" placeholder={EXAMPLE_DOMAIN} value={address} disabled={reading}
          onChange={(e) => {
            setAddress(e.target.value);
            if (run && !reading) setRun(null);
          }}
          onKeyDown={(e) => e.key === "Enter" && !hasSite && !busy && void read()} />
      </label>
      <div className="ob-form-field">
        <span>What is this site to you?</span>
        <div className="ob-row ob-wrap">
          {options.map((o) => (
            <button key={o.id} type="button" title={o.hint} disabled={locked} aria-pressed={relation === o.id}
              className={relation === o.id ? "chip chip-on" : "chip"} onClick={() => void choose(o.id)}>{o.label}</button>
          ))}
        </div>
        {hint && <span className="muted ob-small">{hint}</span>}
        {relationError && <span className="ob-error">{relationError}</span>}
      </div>
      {!hasSite && (
        <label className="ob-form-field">
          <span>Anything to add? (optional)</span>
          <input className="input" placeholder="I founded this company in 2019 and run it with two partners." value={detail}
            onChange={(e) => setDetail(e.target.value)} />
        </label>
      )}
      {run && <RunCard run={run} retry={retry} />}
      <p className="muted ob-small">🔒 Public pages only. Tavro reads your site the way any visitor would. The relationship
        you pick makes sure a client's or vendor's site is never recorded as your own business.</p>
    </OnboardingStepFrame>
  );
}

function RunCard({ run, retry }: { run: Run; retry: () => void }) {
  if (run.state === "reading") {
    return (
      <div className="card ob-card" role="status">
        <p>{`Reading ${run.host}`}{run.total > 0 ? `: ${run.done} of ${run.total} pages` : "..."}</p>
        {run.total > 0 && <div className="ob-bar"><span style={{ width: `${percent(run.done, run.total)}%` }} /></div>}
        <p className="muted ob-small">You can continue now. Tavro keeps reading in the background.</p>
      </div>
    );
  }
  if (run.state === "done") {
    return (
      <div className="card ob-card">
        <p><IconCheck size={14} />{` Read ${counted(run.pages, "page")} from ${run.brandName || run.host}`}</p>
        <p className="muted ob-small">{run.memoryCount > 0
          ? `${run.memoryCount} ${run.memoryCount === 1 ? "memory" : "memories"} about your business so far.`
          : "Turning what it read into memories now."}</p>
      </div>
    );
  }
  return (
    <div className="card ob-card" role="alert">
      <p>{websiteErrorMessage(run.error, run.host)}</p>
      {run.error !== "ai_unavailable" && <button type="button" className="btn" onClick={retry}>Try again</button>}
    </div>
  );
}
