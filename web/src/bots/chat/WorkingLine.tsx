// The line under the messages while the bot works, or while it waits for
// the user's answer.
import { useEffect, useState } from "react";
import type { Working } from "./timelineModel";

const clock = (ms: number) => {
  const s = Math.max(0, Math.floor(ms / 1000));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, "0")}`;
};

export function WorkingLine({ working }: { working: Working }) {
  const [now, setNow] = useState(Date.now);
  useEffect(() => {
    if (!working.start || working.waitingForm) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [working.start, working.waitingForm]);
  if (working.waitingForm) {
    return (
      <div className="c-working needs" role="status" aria-live="polite">
        <span className="c-needs-mark">!</span> Needs you <span aria-hidden="true">·</span> {working.status || "Waiting for your answer above"}
      </div>
    );
  }
  const status = working.status || "Starting";
  return (
    <div className="c-working">
      <span>Working{working.start ? ` ${clock(now - working.start)}` : ""}</span> <span aria-hidden="true">·</span>{" "}
      <span className="shimmer">{status}</span>
      {working.others > 0 && (
        <span className="c-working-more">{working.others === 1 ? "1 more thread working" : `${working.others} more threads working`}</span>
      )}
      <span className="sr-only" role="status" aria-live="polite">Working: {status}</span>
    </div>
  );
}
