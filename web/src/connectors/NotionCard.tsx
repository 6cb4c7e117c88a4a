// The Notion card: reads the Notion app's local copy once the user turns
// auto-reading on; it never turns it on by itself.
import { api } from "../api";
import { failureText, num } from "./cardText";
import { MessageCard, ReadingSummary } from "./pieces";
import { useBusy, useCardStatus } from "./useCardStatus";

export function NotionCard() {
  const { status, reload } = useCardStatus(() => api.notionStatus(), { available: false, connected: false });
  const { busy, message, setMessage, run } = useBusy();

  const turnOn = () =>
    run(async () => {
      try {
        await api.notionConnect();
        await reload();
      } catch (error) {
        setMessage(`Could not turn on auto-reading: ${failureText(error)}`);
      }
    });
  const turnOff = () =>
    run(async () => {
      try {
        await api.notionDisconnect();
      } catch {
        return;
      }
      await reload();
    });

  if (status === null) return <MessageCard>Checking for Notion...</MessageCard>;
  if (status.connected) {
    return (
      <MessageCard message={message}>
        <ReadingSummary record={status} noun="memories from your pages" lastRead={status.lastSyncAt} total={status.pageCount} totalLabel="pages read" />
        <div className="row">
          <button type="button" className="btn" disabled={busy} onClick={turnOff}>Stop auto-reading</button>
        </div>
      </MessageCard>
    );
  }
  if (status.available) {
    return (
      <MessageCard message={message}>
        <h3>Notion is on this device</h3>
        <p>
          Found {num(status.pageCount)} cached pages. Turn on auto-reading once and Tavro keeps durable knowledge from your pages as
          memories from then on.
        </p>
        <div className="row">
          <button type="button" className="btn btn-primary" disabled={busy} onClick={turnOn}>
            {busy ? "Turning on..." : "Turn on auto-reading"}
          </button>
        </div>
      </MessageCard>
    );
  }
  return (
    <MessageCard message={message}>
      <h3>Notion is not on this device yet</h3>
      <p>Open the Notion desktop app so it keeps a local copy. Tavro reads that copy read-only, nothing is sent anywhere.</p>
      <div className="row">
        <button type="button" className="btn" disabled={busy} onClick={() => void reload()}>Check again</button>
      </div>
    </MessageCard>
  );
}
