// Whether this computer shares one set of memories with the user's others.
import { useEffect, useState } from "react";
import { api } from "../api";
import { computerLabel, joinNames, unifiedResult } from "./dashboardModel";

type Device = { isThisDevice?: boolean; active?: boolean; label?: string; platform?: string };
type Status = { shouldPrompt?: boolean; reason?: string; devices?: Device[]; othersNotSyncing?: string[]; otherActiveCount?: number };
type Choice = "unified" | "separate";

export function MultiDeviceCard() {
  const [status, setStatus] = useState<Status | null>(null);
  const [hidden, setHidden] = useState(false);
  const [busy, setBusy] = useState<Choice | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<string | null>(null);

  useEffect(() => {
    let alive = true;
    api.multiDeviceStatus().then((s: Status | null) => alive && setStatus(s), () => {});
    return () => { alive = false; };
  }, []);

  if (hidden || !status || status.shouldPrompt !== true) return null;
  const others = (Array.isArray(status.devices) ? status.devices : []).filter((d) => d.isThisDevice === false && d.active === true);
  const n = others.length;

  if (result) {
    return (
      <section className="card md-card">
        <strong>{result}</strong>
        <p className="muted">You can change this any time in Settings, under Cloud sync.</p>
        <button type="button" className="btn" onClick={() => setHidden(true)}>Got it</button>
      </section>
    );
  }

  if (status.reason === "reach_anywhere") {
    const notSyncing = Array.isArray(status.othersNotSyncing) ? status.othersNotSyncing : [];
    const one = notSyncing.length === 1;
    // An informational card: dismissing it records no choice about this device.
    return (
      <section className="card md-card">
        <strong>Your {n === 1 ? "two computers share" : `${n + 1} computers share`} one set of memories</strong>
        <p>{notSyncing.length > 0
          ? `${joinNames(notSyncing)} ${one ? "is" : "are"} not sharing yet. Open Tavro on ${one ? "that computer" : "those computers"} and turn on Cloud sync to include ${one ? "it" : "them"}.`
          : "Your AI apps here already see everything from all of them. To reach these memories without opening Tavro, from a browser or a computer that doesn't have it installed, you can connect Tavro's Cloud MCP instead of the local one."}</p>
        <button type="button" className="btn" onClick={() => setHidden(true)}>Got it</button>
      </section>
    );
  }

  const choose = async (choice: Choice) => {
    setBusy(choice);
    setError(null);
    let answer: any;
    try {
      answer = await api.multiDeviceChoose(choice);
    } catch (e) {
      answer = { ok: false, error: e instanceof Error ? e.message : String(e) };
    }
    setBusy(null);
    if (!answer || answer.ok === false) {
      setError(answer?.error || "That did not work. Please try again.");
      return;
    }
    setResult(choice === "separate" ? "Got it. This computer keeps its own separate memories."
      : unifiedResult(answer.pulled, status.otherActiveCount));
  };

  const otherLabel = n === 1 ? computerLabel(others[0]) || "it" : "them";
  return (
    <section className="card md-card">
      <strong>You're using Tavro on {n === 1 ? "another computer" : `${n} other computers`}</strong>
      <p>This computer keeps its memories to itself, so your AI apps here can't see anything from {otherLabel}. Which would you prefer?</p>
      <div className="dialog-actions">
        <button type="button" className="btn btn-primary" disabled={busy !== null} onClick={() => void choose("unified")}>
          {busy === "unified" ? "Joining…" : "One set of memories everywhere"}
        </button>
        <button type="button" className="btn" disabled={busy !== null} onClick={() => void choose("separate")}>
          {busy === "separate" ? "Saving…" : "Keep this computer separate"}
        </button>
      </div>
      {error && <p role="alert" style={{ color: "#b4413c" }}>{error}</p>}
      <p className="muted small">Sharing turns on Cloud sync for this computer and downloads what's already there. Your AI apps keep
        working exactly as they are: nothing about how they connect to Tavro changes. You can switch back whenever you like.</p>
    </section>
  );
}
