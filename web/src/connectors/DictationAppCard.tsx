// The card of a dictation app whose history Tavro reads on its own.
import { api } from "../api";
import { MessageCard, ReadingSummary } from "./pieces";
import { useCardStatus } from "./useCardStatus";

export function DictationAppCard({ source, title }: { source: string; title: string }) {
  const { status, reload } = useCardStatus(() => api.dictationStatus(), { sources: {} });
  if (status === null) return <MessageCard>Checking for {title}...</MessageCard>;
  const app = status.sources?.[source] ?? { found: false, noteCount: 0, stats: {} };
  if (app.found) {
    return (
      <MessageCard>
        <ReadingSummary record={app} noun="memories from dictation" lastRead={status.lastSyncAt} total={app.noteCount} totalLabel="notes read" />
      </MessageCard>
    );
  }
  return (
    <MessageCard>
      <h3>{title} is not on this device yet</h3>
      <p>
        Install {title} and start dictating. Tavro reads its history on this machine on its own and keeps the durable parts as
        memories.
      </p>
      <div className="row">
        <button type="button" className="btn" onClick={() => void reload()}>Check again</button>
      </div>
    </MessageCard>
  );
}
