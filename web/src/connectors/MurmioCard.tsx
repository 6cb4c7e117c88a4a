// The Murmio card: finds the Murmio app's notes on this device and turns
// automatic reading on and off.
import { useEffect, useRef } from "react";
import { api } from "../api";
import { connectFailure, failureText, num, stopFailure } from "./cardText";
import { MessageCard, ReadingSummary } from "./pieces";
import { useBusy, useCardStatus } from "./useCardStatus";

/** Set once the user turns auto-reading off here; the card then never turns it on by itself again. */
export const MURMIO_TURNED_OFF_KEY = "tavro.murmio.turnedOff";

function userTurnedOff(): boolean {
  try {
    return localStorage.getItem(MURMIO_TURNED_OFF_KEY) === "1";
  } catch {
    return false;
  }
}

function markTurnedOff(off: boolean): void {
  try {
    if (off) localStorage.setItem(MURMIO_TURNED_OFF_KEY, "1");
    else localStorage.removeItem(MURMIO_TURNED_OFF_KEY);
  } catch {
    // Without storage the card only offers the button.
  }
}

const MURMIO_REASONS: Record<string, string> = {
  not_found: "Murmio's notes are no longer on this device.",
};

export function MurmioCard() {
  const { status, reload } = useCardStatus(() => api.murmioStatus(), { available: false, connected: false });
  const { busy, message, setMessage, run } = useBusy();
  const triedAuto = useRef(false);

  // A user's own choice settles it: the card no longer acts by itself.
  const turnOn = (byUser: boolean) =>
    run(async () => {
      triedAuto.current = true;
      if (byUser) markTurnedOff(false);
      try {
        const answer = await api.murmioConnect();
        // Only a refusal of the user's own click is news; the card's own try stays quiet.
        if (byUser && answer?.ok === false) {
          setMessage(`Could not turn on auto-reading: ${connectFailure(answer.error, MURMIO_REASONS)}`);
        }
        await reload();
      } catch (error) {
        setMessage(`Could not turn on auto-reading: ${failureText(error)}`);
      }
    });

  const turnOff = () =>
    run(async () => {
      triedAuto.current = true;
      let answer;
      try {
        answer = await api.murmioDisconnect();
      } catch {
        return;
      }
      const failure = stopFailure(answer);
      if (failure !== null) {
        setMessage(failure);
        return;
      }
      markTurnedOff(true);
      await reload();
    });

  useEffect(() => {
    if (!status || triedAuto.current || busy) return;
    if (status.available && !status.connected && !userTurnedOff()) {
      triedAuto.current = true;
      void turnOn(false);
    }
  });

  if (status === null) return <MessageCard>Checking for Murmio...</MessageCard>;
  if (status.available && status.connected) {
    return (
      <MessageCard message={message}>
        <ReadingSummary record={status} noun="memories from your voice" lastRead={status.lastSyncAt} total={status.noteCount} totalLabel="notes read" />
        <div className="row">
          <button type="button" className="btn" disabled={busy} onClick={turnOff}>Stop auto-reading</button>
        </div>
      </MessageCard>
    );
  }
  if (status.available) {
    return (
      <MessageCard message={message}>
        <h3>Murmio is on this device</h3>
        <p>
          Found {num(status.noteCount)} voice notes. Turn on auto-reading once and Tavro keeps the durable ones as memories from
          then on, no manual step.
        </p>
        <div className="row">
          <button type="button" className="btn btn-primary" disabled={busy} onClick={() => turnOn(true)}>
            {busy ? "Turning on..." : "Turn on auto-reading"}
          </button>
        </div>
      </MessageCard>
    );
  }
  return (
    <MessageCard message={message}>
      <h3>Murmio is not on this device yet</h3>
      <p>Install the Murmio app and start dictating. Tavro reads your notes on this machine and keeps the durable ones as memories.</p>
      <div className="row">
        <button type="button" className="btn" disabled={busy} onClick={() => void reload()}>Check again</button>
      </div>
    </MessageCard>
  );
}
