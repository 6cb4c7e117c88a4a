// The recording indicator in the classic side bar, shown while a dictation
// runs and the user is on another view. Mounting it also readies the speech
// token while someone is signed in.
import { useEffect, useState } from "react";
import { api } from "../api";
import { finishDictation, useDictationStatus } from "./dictation/dictationStore";
import { clearDictationToken, prefetchDictationToken } from "./dictation/speechToken";
import { sendPageEvent, PAGE_EVENTS } from "../api/pageEvents";
import "./connectors.css";

export const clock = (seconds: number) =>
  `${String(Math.floor(seconds / 60)).padStart(2, "0")}:${String(Math.floor(seconds % 60)).padStart(2, "0")}`;

export function DictationMiniRecorder(_props: { root: string | null }) {
  const { status, startedAt } = useDictationStatus();
  const [now, setNow] = useState(Date.now());
  useEffect(() => {
    if (api.cachedAccount()) prefetchDictationToken();
    else clearDictationToken();
  }, []);
  useEffect(() => {
    if (status !== "recording") return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [status]);
  if (status === "idle") return null;
  const label =
    status === "recording" ? `Recording ${clock(Math.max(0, (now - startedAt) / 1000))}` : status === "finishing" ? "Finishing…" : "Starting…";
  return (
    <div className="mini-recorder">
      <button type="button" className="mini-recorder-open" title="Go to Dictation" onClick={() => sendPageEvent(PAGE_EVENTS.navigate, { view: "dictation" })}>
        <span className="pulse-dot" aria-hidden="true" /> {label}
      </button>
      <button type="button" className="btn small" aria-label="Stop dictation" disabled={status !== "recording"} onClick={() => void finishDictation()}>
        Stop
      </button>
    </div>
  );
}
