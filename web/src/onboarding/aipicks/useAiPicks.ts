// The state of the AI picks step: detection and picks, the bot and
// connected-apps scans, the engine checks, the import and the hand-over.
import { useEffect, useRef, useState } from "react";
import { callBotsRoute } from "../../api";
import { readStored, writeStored } from "../../api/preferences";
import { isDemoMode } from "../../api/previewMode";
import type { AgentsPlan } from "../../settings/import/GrokAgentsPaste";
import {
  AGENT_APPS, type AppsScan, botModeToSet, type BotScan, checkFromAnswer, type EngineCheck, failedCheck,
  firstAppTicks, firstBotTicks, foundOnComputer, MAIN_AIS, type Picks, preselect, serversFromAnswer,
} from "./aiPicks";
import { errorText, list } from "../frame/answers";
import { useAlive } from "../../ui/useAlive";

export type Busy = null | "import" | "check";

const NO_GROK_PLAN: AgentsPlan = { text: "", ids: [], reading: false, count: 0 };

export function useAiPicks(done: (ready: string[]) => Promise<void> | void) {
  const alive = useAlive();
  const demo = isDemoMode();
  const [sub, setSub] = useState<"pick" | "bots">("pick");
  const [detected, setDetected] = useState<Picks | null>(null);
  const [picks, setPicks] = useState<Picks>({});
  const [scans, setScans] = useState<Record<string, BotScan>>({});
  const [botTicks, setBotTicks] = useState<Record<string, string[]>>({});
  const [apps, setApps] = useState<AppsScan>(null);
  const [appTicks, setAppTicks] = useState<string[]>([]);
  const [checks, setChecks] = useState<Record<string, EngineCheck>>({});
  const [grokOpen, setGrokOpen] = useState(false);
  const [grokPlan, setGrokPlan] = useState<AgentsPlan>(NO_GROK_PLAN);
  const [busy, setBusy] = useState<Busy>(null);
  const [error, setError] = useState<string | null>(null);
  const starter = useRef<Promise<unknown>>(Promise.resolve());
  const pending = useRef<Record<string, Promise<EngineCheck>>>({});
  const armed = useRef<string | null>(null);

  useEffect(() => {
    starter.current = callBotsRoute("bots_ensure_standard", {}).catch(() => null);
    callBotsRoute("bots_ai_detect", {}).catch(() => ({})).then((detect) => {
      if (!alive.current) return;
      setDetected(foundOnComputer(detect));
      setPicks(preselect(detect, readStored("tavro-ai-picks"), demo));
    });
  }, [alive, demo]);

  const tickedMain = MAIN_AIS.filter((ai) => picks[ai.id]);
  const tickedAgents = AGENT_APPS.filter((app) => picks[app.id]);
  const sources = [...tickedMain, ...tickedAgents].flatMap((ai) => (ai.source ? [ai.source] : []));

  const scanBots = (source: string) => {
    setScans((s) => ({ ...s, [source]: { loading: true } }));
    callBotsRoute("bots_importfrom_scan", { source }).then(
      (answer) => {
        if (!alive.current) return;
        const items = list(answer?.items);
        setScans((s) => ({ ...s, [source]: { loading: false, items } }));
        setBotTicks((t) => ({ ...t, [source]: firstBotTicks(items) }));
      },
      (e) => alive.current && setScans((s) => ({ ...s, [source]: { loading: false, items: [], error: errorText(e, "Could not look for bots.") } })),
    );
  };

  const scanApps = () => {
    setApps({ loading: true });
    callBotsRoute("bots_connectors_import_scan", {}).then(
      (answer) => {
        if (!alive.current) return;
        const servers = serversFromAnswer(answer);
        setApps({ loading: false, servers });
        setAppTicks(firstAppTicks(servers));
      },
      () => alive.current && setApps({ loading: false, servers: [], error: true }),
    );
  };

  const checkEngine = (ai: string, extra: Record<string, boolean> = {}) => {
    setChecks(({ [ai]: _dropped, ...rest }) => rest);
    const call = callBotsRoute("bots_engine_check", { engine: ai, ...extra }).then(
      (answer) => checkFromAnswer(ai, answer),
      (e) => failedCheck(ai, e),
    );
    pending.current[ai] = call;
    void call.then((result) => {
      if (alive.current && pending.current[ai] === call) setChecks((c) => ({ ...c, [ai]: result }));
    });
  };

  useEffect(() => {
    const onFocus = () => {
      const ai = armed.current;
      armed.current = null;
      if (ai) checkEngine(ai, { refresh: true });
    };
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  });

  const toPickedBots = () => {
    if (!demo) writeStored("tavro-ai-picks", JSON.stringify(tickedMain.map((ai) => ai.id)));
    setError(null);
    setSub("bots");
    for (const source of sources) if (!scans[source]) scanBots(source);
    if (apps === null) scanApps();
    for (const ai of tickedMain) if (!pending.current[ai.id]) checkEngine(ai.id);
    if (picks.grok && detected?.grok_bot) setGrokOpen(true);
  };

  const grokAgents = picks.grok ? grokPlan.count : 0;
  const botsToBringIn = sources.reduce((n, source) => n + (botTicks[source]?.length ?? 0), 0) + grokAgents;
  const servers = apps && !apps.loading ? apps.servers : [];
  const appsToBringIn = servers.filter((s) => !s.exists && appTicks.includes(s.id)).length;
  const looking = sources.some((source) => !scans[source] || scans[source].loading) || !!apps?.loading;

  const importPickedBots = async () => {
    await starter.current;
    for (const source of sources) {
      const ids = botTicks[source] ?? [];
      if (ids.length === 0) continue;
      await callBotsRoute("bots_importfrom_run", { source, ids });
      if (alive.current) setBotTicks((t) => ({ ...t, [source]: [] }));
    }
    if (grokAgents > 0) {
      await callBotsRoute("bots_importfrom_agents_apply", { text: grokPlan.text, ids: grokPlan.ids });
      if (alive.current) setGrokPlan(NO_GROK_PLAN);
    }
    const appIds = servers.filter((s) => !s.exists && appTicks.includes(s.id)).map((s) => s.id);
    if (appIds.length > 0) {
      await callBotsRoute("bots_connectors_import_run", { ids: appIds });
      if (alive.current) setAppTicks([]);
    }
  };

  const pointBotsAtReadyAi = async (ready: string[]) => {
    if (demo) return;
    writeStored("tavro-ai-ready", JSON.stringify(ready));
    try {
      const model = await callBotsRoute("bots_model_get", {});
      const mode = botModeToSet(model?.settings?.mode, ready);
      if (mode) await callBotsRoute("bots_model_set", { mode });
    } catch {
      // The bots keep the AI they had.
    }
  };

  const finishBots = async () => {
    setError(null);
    if (botsToBringIn > 0 || appsToBringIn > 0) {
      setBusy("import");
      try {
        await importPickedBots();
      } catch (e) {
        if (!alive.current) return;
        setError(errorText(e, "Some bots could not be added."));
        return setBusy(null);
      }
    }
    if (!alive.current) return;
    setBusy("check");
    const results = await Promise.all(tickedMain.map((ai) => pending.current[ai.id] ?? Promise.resolve(null)));
    const ready = results.flatMap((r) => (r?.ready ? [r.engine] : []));
    await pointBotsAtReadyAi(ready);
    await done(ready);
    if (alive.current) setBusy(null);
  };

  const toggle = (id: string) => setPicks((p) => ({ ...p, [id]: !p[id] }));
  const flip = (ids: string[], id: string) => (ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id]);

  return {
    demo, sub, setSub, detected, picks, toggle, tickedMain, tickedAgents, scans, botTicks, scanBots, apps, servers,
    appTicks, checks, grokOpen, setGrokOpen, grokPlan, setGrokPlan, busy, error, looking, botsToBringIn, appsToBringIn, toPickedBots, finishBots,
    toggleBot: (source: string, id: string) => setBotTicks((t) => ({ ...t, [source]: flip(t[source] ?? [], id) })),
    toggleApp: (id: string) => setAppTicks((t) => flip(t, id)),
    checkEngine, arm: (ai: string) => { armed.current = ai; },
    skip: () => done([]),
  };
}
