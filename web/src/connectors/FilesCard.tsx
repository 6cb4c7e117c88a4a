// The local-files card: what the notes index holds and what it taught Tavro.
import { api } from "../api";
import { num } from "./cardText";
import { ActiveLine, MessageCard, StatRow, StatTile } from "./pieces";
import { useCardStatus } from "./useCardStatus";

export function FilesCard({ go }: { go: (target: string) => void }) {
  const { status } = useCardStatus(() => api.filesStatus(), { ok: false });
  if (status === null) return <MessageCard>Counting your files...</MessageCard>;
  if (status.ok === false) {
    return (
      <MessageCard>
        <h3>Cannot read the index right now</h3>
        <p>The local brain is not answering, so Tavro cannot count your files. Your files and memories are untouched.</p>
      </MessageCard>
    );
  }
  const pending = num(status.filesPending);
  const memories = num(status.memories);
  const queued =
    pending > 0
      ? `${pending.toLocaleString()} ${pending === 1 ? "file is" : "files are"} still queued to be read. `
      : "Every indexed file has been read. ";
  return (
    <MessageCard>
      <ActiveLine count={memories} noun="memories from your files" lastRead={status.lastMemoryAt} />
      <StatRow>
        <StatTile value={num(status.filesIndexed).toLocaleString()} label="files indexed" />
        <StatTile value={num(status.filesWithMemories).toLocaleString()} label="files that taught Tavro something" />
        <StatTile value={memories.toLocaleString()} label="memories from your files" />
      </StatRow>
      <p className="dim">
        {queued}Most files hold nothing worth remembering, so the memory count is deliberately far smaller than the file count. New
        and edited files are picked up on their own, with no button to press.
      </p>
      <div className="row">
        <button type="button" className="btn" onClick={() => go("library")}>Browse your files</button>
        <button type="button" className="btn" onClick={() => go("memories")}>See the memories</button>
      </div>
    </MessageCard>
  );
}
