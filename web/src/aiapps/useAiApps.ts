// The AI apps screen's state and actions: loading the apps and the probe,
// connecting and disconnecting, the OpenClaw sign-in and the instruction offer.
import { useEffect, useRef, useState } from "react";
import { api } from "../api";
import { listen } from "../api/bridge";
import { type AiApp, type AiAppsState, connectedMessage, type McpProbe } from "./appsModel";
import { failureText, type InstructionFile, instructionFile, writeInstructionBlock } from "./instructionBlock";
import { type CallbackPayload, callbackStep, MISMATCH_TEXT, type PendingSignIn, stateOf } from "./openclawSignIn";

const EMPTY: AiAppsState = { apps: [], totals: {} };
const LOAD_FAILED = "Could not check AI apps.";
const fileCalls = { readFile: (path: string) => api.readFile(path), writeFile: (path: string, content: string) => api.writeFile(path, content) };

export type Offer = { file: InstructionFile; connectedName: string };

export function useAiApps() {
  const [state, setState] = useState<AiAppsState | null>(null);
  const [loaded, setLoaded] = useState(false);
  const [busyApp, setBusyApp] = useState<string | null>(null);
  const [pulsed, setPulsed] = useState<string | null>(null);
  const [rechecking, setRechecking] = useState(false);
  const [probe, setProbe] = useState<McpProbe | null>(null);
  const [manualOpen, setManualOpen] = useState(false);
  const [message, setMessage] = useState("");
  const [home, setHome] = useState<string | null>(null);
  const [offer, setOffer] = useState<Offer | null>(null);
  const [offerBusy, setOfferBusy] = useState(false);
  const [pending, setPendingState] = useState<PendingSignIn | null>(null);
  const pendingRef = useRef<PendingSignIn | null>(null);
  const alive = useRef(true);

  const setPending = (next: PendingSignIn | null) => { pendingRef.current = next; setPendingState(next); };
  const ifAlive = <T,>(apply: (value: T) => void) => (value: T) => { if (alive.current) apply(value); };

  const loadState = async () => {
    try {
      const answer = (await api.aiAppsState()) as AiAppsState | null;
      ifAlive(setState)(answer ?? EMPTY);
    } catch {
      ifAlive<null>(() => setState((old) => (Array.isArray(old?.apps) && old.apps.length > 0
        ? { ...old, error: LOAD_FAILED } : { ...EMPTY, error: LOAD_FAILED })))(null);
    }
    ifAlive(setLoaded)(true);
  };
  const loadProbe = async () => {
    const answer = await Promise.resolve(api.aiAppProbe()).then((p) => p as McpProbe, (e) => ({ ok: false, error: failureText(e) }));
    ifAlive(setProbe)(answer);
  };
  const pulse = (id: string) => { setPulsed(id); setTimeout(ifAlive(() => setPulsed(null)), 1200); };

  const recheck = async () => {
    setRechecking(true);
    await loadState();
    await loadProbe();
    ifAlive(setRechecking)(false);
  };

  const finishSignIn = async (code: string, state: string | null) => {
    const current = pendingRef.current;
    if (!current) return;
    setPending({ ...current, busy: true, error: null });
    let error: string | null = null;
    try {
      const answer = (await api.openclawWindowsConnectFinish(code, state)) as { ok?: unknown; error?: unknown } | null;
      if (answer?.ok !== true) error = typeof answer?.error === "string" && answer.error ? answer.error : "Could not finish sign-in.";
    } catch (e) {
      error = failureText(e);
    }
    if (!alive.current) return;
    if (error !== null) { setPending({ ...current, busy: false, error }); return; }
    setPending(null);
    await recheck();
    setMessage("OpenClaw connected.");
    pulse("openclaw");
  };

  const onCallback = (payload: CallbackPayload | null) => {
    const step = callbackStep(pendingRef.current, payload);
    if (step.kind === "mismatch") setPending({ ...pendingRef.current!, error: MISMATCH_TEXT });
    if (step.kind === "finish") void finishSignIn(step.code, step.state);
  };

  useEffect(() => {
    alive.current = true;
    void Promise.resolve(api.roots()).then((r) => ifAlive(setHome)(typeof (r as { home?: unknown })?.home === "string" && (r as { home: string }).home !== "" ? (r as { home: string }).home : null), () => {});
    void loadState();
    void loadProbe();
    void Promise.resolve(api.takeOpenclawCallback()).then((p) => onCallback(p as CallbackPayload | null), () => {});
    let stop: (() => void) | null = null;
    void listen<CallbackPayload>("deep-link://openclaw-callback", (p) => { if (alive.current) onCallback(p); })
      .then((unlisten) => { if (alive.current) stop = unlisten; else unlisten(); });
    return () => { alive.current = false; stop?.(); };
  }, []);

  const startSignIn = async (app: AiApp) => {
    setBusyApp(app.id);
    setMessage("");
    try {
      const answer = (await api.openclawWindowsConnectStart()) as { ok?: unknown; authUrl?: unknown; error?: unknown } | null;
      if (answer?.ok === true && typeof answer.authUrl === "string") {
        setPending({ appId: app.id, authUrl: answer.authUrl, state: stateOf(answer.authUrl), busy: false, error: null });
        void Promise.resolve(api.openExternal(answer.authUrl)).catch(() => {});
      } else {
        setMessage(`Could not connect ${app.name}: ${typeof answer?.error === "string" && answer.error ? answer.error : "Could not start sign-in."}`);
      }
    } catch (e) {
      setMessage(`Could not connect ${app.name}: ${failureText(e)}`);
    }
    ifAlive(setBusyApp)(null);
  };

  const setConnected = async (app: AiApp, connected: boolean) => {
    setBusyApp(app.id);
    setMessage("");
    try {
      const answer = (await api.aiAppSet(app.id, connected)) as (AiAppsState & { ok?: unknown; result?: { probe?: McpProbe } }) | null;
      if (!alive.current) return;
      if (answer && answer.ok === false) {
        setMessage(`Could not update ${app.name}: ${answer.error ?? ""}`);
      } else {
        let shownProbe = probe;
        if (answer) {
          setState(answer);
          if (answer.result?.probe) { shownProbe = answer.result.probe; setProbe(shownProbe); }
        }
        setMessage(connected ? connectedMessage(app.name, shownProbe) : `${app.name} disconnected.`);
        const file = instructionFile(app.id, home);
        if (connected) pulse(app.id);
        if (file && connected) setOffer({ file, connectedName: app.name });
        if (file && !connected) void writeInstructionBlock(file, "remove", fileCalls).catch(() => {});
      }
    } catch (e) {
      ifAlive(setMessage)(`Could not update ${app.name}: ${failureText(e)}`);
    }
    ifAlive(setBusyApp)(null);
  };

  const addInstructions = async () => {
    if (!offer) return;
    setOfferBusy(true);
    try {
      await writeInstructionBlock(offer.file, "add", fileCalls);
      ifAlive(setOffer)(null);
      ifAlive(setMessage)(`Added a Tavro hint to ${offer.file.label}. ${offer.file.appName} will know to use Tavro. Restart it to pick up the change.`);
    } catch (e) {
      ifAlive(setMessage)(`Could not update ${offer.file.label}: ${failureText(e)}`);
    }
    ifAlive(setOfferBusy)(false);
  };

  return {
    state, loaded, busyApp, pulsed, rechecking, probe, manualOpen, setManualOpen, message, offer, offerBusy,
    closeOffer: () => setOffer(null), addInstructions, pending, setPending, recheck, startSignIn, setConnected,
  };
}
