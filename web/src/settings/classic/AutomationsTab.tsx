// The Automations tab: everything the program does on its own, each with its
// switch or state, its cadence and its last run. A switch whose change the
// program refused goes back to where it was and says why.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../api/apiObject";
import { SectionLabel, SkeletonCard } from "../../ui/Skeletons";
import { isObject, quietly } from "./answers";
import { AutomationCard, AutomationSwitch, CadenceField, ConnectedChip } from "./AutomationCard";
import { type BuildState, buildHint, cadenceFrom, changeFailure, dictationHint, everyDays, phaseLabel } from "./automations";

export const BUILD_FOLLOW_MS = 4000;

type Pending = "build" | "auto-read" | "dictation-auto" | "dictation-cadence" | "linkedin-cadence" | "website-auto"
  | "website-cadence";
type Card = "build" | "newFiles" | "dictation" | "website";

const START = {
  build: { phase: "idle" } as BuildState,
  dictation: { auto: false, cadenceDays: 1, lastSyncAt: null as unknown, sources: {} as unknown },
  murmio: { connected: false, available: false, lastSyncAt: null as unknown },
  linkedin: { connected: false, ready: false, cadenceDays: 7, lastSyncAt: null as unknown },
  notion: { connected: false, available: false, lastSyncAt: null as unknown },
  website: { auto: true, cadenceDays: 30, siteCount: 0, lastAutoAt: null as unknown },
};

const buildOf = (answer: unknown): BuildState | null =>
  isObject(answer) && isObject(answer.status) && typeof answer.status.phase === "string" ? (answer.status as BuildState) : null;

const readCadence = (answer: unknown): number | null =>
  isObject(answer) && typeof answer.cadenceDays === "number" && answer.cadenceDays !== 0 ? answer.cadenceDays : null;

/** The new value a switch's answer confirms, or none when the change did not go through. */
const confirmedAuto = (answer: unknown): boolean | null =>
  isObject(answer) && answer.ok !== false && typeof answer.auto === "boolean" ? answer.auto : null;
const confirmedMode = (answer: unknown): boolean | null =>
  isObject(answer) && typeof answer.mode === "string" ? answer.mode === "auto" : null;

export function AutomationsTab() {
  const [loading, setLoading] = useState(true);
  const [build, setBuild] = useState(START.build);
  const [autoRead, setAutoRead] = useState(false);
  const [dictation, setDictation] = useState(START.dictation);
  const [murmio, setMurmio] = useState(START.murmio);
  const [linkedin, setLinkedin] = useState(START.linkedin);
  const [notion, setNotion] = useState(START.notion);
  const [website, setWebsite] = useState(START.website);
  const [pending, setPending] = useState<Pending | null>(null);
  const [failures, setFailures] = useState<Partial<Record<Card, string>>>({});
  const shown = useRef(true);

  const readBuild = useCallback(async () => {
    const next = buildOf(await quietly(() => api.memoriesBuildControl("status")));
    if (shown.current && next) setBuild(next);
  }, []);

  useEffect(() => {
    shown.current = true;
    void Promise.all([
      quietly(() => api.dictationStatus()), quietly(() => api.murmioStatus()), quietly(() => api.linkedinStatus()),
      quietly(() => api.memoriesBuildControl("status")), quietly(() => api.notionStatus()), quietly(() => api.websiteStatus()),
    ]).then(([d, m, l, b, n, w]) => {
      if (!shown.current) return;
      if (isObject(d)) {
        setDictation({
          auto: d.auto !== false, cadenceDays: cadenceFrom(d.cadenceDays, 1), lastSyncAt: d.lastSyncAt, sources: d.sources,
        });
      }
      if (isObject(m)) setMurmio({ connected: m.connected === true, available: m.available === true, lastSyncAt: m.lastSyncAt });
      if (isObject(l)) {
        setLinkedin({
          connected: l.connected === true, ready: l.ready === true, cadenceDays: cadenceFrom(l.cadenceDays, 7),
          lastSyncAt: l.lastSyncAt,
        });
      }
      const built = buildOf(b);
      if (built) setBuild(built);
      if (isObject(b)) setAutoRead(b.approvalMode === "auto");
      if (isObject(n)) setNotion({ connected: n.connected === true, available: n.available === true, lastSyncAt: n.lastSyncAt });
      if (isObject(w)) {
        setWebsite({
          auto: w.auto !== false, cadenceDays: cadenceFrom(w.cadenceDays, 30),
          siteCount: typeof w.siteCount === "number" ? w.siteCount : 0, lastAutoAt: w.lastAutoAt,
        });
      }
      setLoading(false);
    });
    const follow = setInterval(() => void readBuild(), BUILD_FOLLOW_MS);
    return () => {
      shown.current = false;
      clearInterval(follow);
    };
  }, [readBuild]);

  const run = async <T,>(key: Pending, call: () => Promise<T>): Promise<T | null | undefined> => {
    setPending(key);
    const answer = await quietly(call);
    if (!shown.current) return undefined;
    setPending(null);
    return answer;
  };

  // The switch moves at once; an answer that does not confirm the new value puts it back and says why.
  const flip = async (key: Pending, card: Card, before: boolean, show: (on: boolean) => void,
    call: (on: boolean) => Promise<unknown>, confirmed: (answer: unknown) => boolean | null) => {
    show(!before);
    setFailures((f) => ({ ...f, [card]: undefined }));
    const answer = await run(key, () => call(!before));
    if (answer === undefined) return;
    const now = confirmed(answer);
    show(now ?? before);
    if (now === null) setFailures((f) => ({ ...f, [card]: changeFailure(answer) }));
  };

  const pauseOrResume = async () => {
    const answer = await run("build", () => api.memoriesBuildControl(build.phase === "paused" ? "resume" : "pause"));
    if (answer === undefined) return;
    // A change that did not go through answers a stand-in status, not the build's own.
    const refused = isObject(answer) && answer.ok === false;
    setFailures((f) => ({ ...f, build: refused ? changeFailure(answer) : undefined }));
    const next = refused ? null : buildOf(answer);
    if (next) setBuild(next);
    else void readBuild();
  };

  const cadence = async (key: Pending, days: number, show: (days: number) => void, call: (days: number) => Promise<unknown>) => {
    show(days);
    const answer = await run(key, () => call(days));
    const confirmed = readCadence(answer);
    if (confirmed !== null) show(confirmed);
  };

  if (loading) {
    return (
      <div className="cl-automations">
        <SectionLabel>Automations</SectionLabel>
        <SkeletonCard lines={2} />
        <SkeletonCard lines={2} />
      </div>
    );
  }
  const sites = website.siteCount;
  return (
    <div className="cl-automations">
      <p className="muted">
        Everything Tavro does in the background, in one place. Each one runs on this device. Turn any of them off and nothing
        about it will run.
      </p>
      <SectionLabel>Automations</SectionLabel>
      <AutomationCard name="Memory build" failure={failures.build} description="Reads your files and turns them into memories." hint={buildHint(build)}
        control={<>
          <span className={build.phase === "running" ? "chip chip-on" : "chip"}>{phaseLabel(build.phase)}</span>
          <button type="button" className="btn" disabled={pending === "build"} onClick={() => void pauseOrResume()}>
            {build.phase === "paused" ? "Resume" : "Pause"}
          </button>
        </>} />
      <AutomationCard name="New files" failure={failures.newFiles}
        description={autoRead ? "Reads new and changed files on its own, without asking."
          : "Asks before reading new and changed files, with a cost estimate."}
        control={<>
          <span>{autoRead ? "Do it automatically" : "Always ask"}</span>
          <AutomationSwitch on={autoRead} disabled={pending === "auto-read"}
            label={autoRead ? "Ask me before reading new files" : "Read new files without asking"}
            onChange={() => void flip("auto-read", "newFiles", autoRead, setAutoRead,
              (on) => api.memoriesBuildControl(on ? "mode_auto" : "mode_ask"), confirmedMode)} />
        </>} />
      <AutomationCard name="Dictation" failure={failures.dictation} lastRun={dictation.lastSyncAt}
        description={`Imports your voice dictations as memories every ${everyDays(dictation.cadenceDays)}.`}
        hint={dictationHint(dictation.sources)}
        control={<>
          <AutomationSwitch on={dictation.auto} disabled={pending === "dictation-auto"}
            label={dictation.auto ? "Stop importing dictations automatically" : "Import dictations automatically"}
            onChange={() => void flip("dictation-auto", "dictation", dictation.auto, (auto) => setDictation((d) => ({ ...d, auto })),
              (on) => api.dictationSetAuto(on), confirmedAuto)} />
          <CadenceField label="Dictation cadence in days" days={dictation.cadenceDays} fallback={1}
            disabled={!dictation.auto || pending === "dictation-cadence"}
            onCommit={(days) => void cadence("dictation-cadence", days,
              (cadenceDays) => setDictation((d) => ({ ...d, cadenceDays })), (d) => api.dictationSetCadence(d))} />
        </>} />
      <AutomationCard name="Murmio" lastRun={murmio.lastSyncAt}
        description="Imports your Murmio voice notes about ten minutes after you record them."
        hint={murmio.connected ? "Checks for new notes every 10 minutes."
          : "Not connected. Connect Murmio in Connections to import your voice notes."}
        control={<ConnectedChip connected={murmio.connected} />} />
      <AutomationCard name="LinkedIn" lastRun={linkedin.lastSyncAt}
        description={`Imports your own LinkedIn posts every ${everyDays(linkedin.cadenceDays)}.`}
        hint={linkedin.connected ? null : "Not connected. Connect LinkedIn in Connections to import your posts."}
        control={<>
          <ConnectedChip connected={linkedin.connected} />
          {linkedin.connected && (
            <CadenceField label="LinkedIn cadence in days" days={linkedin.cadenceDays} fallback={7}
              disabled={pending === "linkedin-cadence"}
              onCommit={(days) => void cadence("linkedin-cadence", days,
                (cadenceDays) => setLinkedin((l) => ({ ...l, cadenceDays })), (d) => api.linkedinSetCadence(d))} />
          )}
        </>} />
      <AutomationCard name="Notion" lastRun={notion.lastSyncAt}
        description="Reads your connected Notion pages and turns them into memories."
        hint={notion.connected ? "Checks for new or edited pages every hour."
          : "Not connected. Connect Notion in Connections to read your pages."}
        control={<ConnectedChip connected={notion.connected} />} />
      <AutomationCard name="Website re-scan" failure={failures.website} lastRun={website.lastAutoAt}
        description={`Re-reads your connected sites every ${everyDays(website.cadenceDays)} and updates what changed.`}
        hint={sites > 0
          ? `${sites} ${sites === 1 ? "site" : "sites"} connected. Pages that have not changed are skipped, so a quiet month costs nothing.`
          : "No sites added yet. Add one in Connections to have Tavro keep up with it."}
        control={<>
          <AutomationSwitch on={website.auto} disabled={pending === "website-auto"}
            label={website.auto ? "Stop re-scanning your sites automatically" : "Re-scan your sites automatically"}
            onChange={() => void flip("website-auto", "website", website.auto, (auto) => setWebsite((w) => ({ ...w, auto })),
              (on) => api.websiteSetAuto(on), confirmedAuto)} />
          <CadenceField label="Website re-scan cadence in days" days={website.cadenceDays} fallback={30} max={365}
            disabled={!website.auto || pending === "website-cadence"}
            onCommit={(days) => void cadence("website-cadence", days,
              (cadenceDays) => setWebsite((w) => ({ ...w, cadenceDays })), (d) => api.websiteSetCadence(d))} />
        </>} />
    </div>
  );
}
