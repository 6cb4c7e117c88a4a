// The page's usage reports. They name vaults, accounts and web sites, so
// they stay in the data folder, readable by the owner only, and go nowhere
// else: the event log is appended to, the sources report replaced.
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";

export const REPORTS_FOLDER = "reports";
const EVENTS_FILE = "client-events.jsonl";
const SOURCES_FILE = "client-sources.json";
const MAX_EVENTS_BYTES = 1024 * 1024;

function reportsFolder(context) {
  const folder = path.join(context.dataDir, REPORTS_FOLDER);
  fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
  return folder;
}

// The event log keeps its newer half once it grows past its limit.
async function appendEvent(file, line) {
  const size = await fs.promises.stat(file).then((s) => s.size, () => 0);
  if (size + line.length > MAX_EVENTS_BYTES) {
    const kept = (await fs.promises.readFile(file, "utf8")).slice(-MAX_EVENTS_BYTES / 2);
    writeFileAtomic(file, kept.slice(kept.indexOf("\n") + 1), { mode: 0o600 });
  }
  await fs.promises.appendFile(file, line, { mode: 0o600 });
}

export const routes = {
  async client_event_report(params, context) {
    const now = (context.now ?? Date.now)();
    const record = { ts: now, event: params.event ?? null, stage: params.stage ?? null, props: params.props ?? null };
    await appendEvent(path.join(reportsFolder(context), EVENTS_FILE), `${JSON.stringify(record)}\n`);
    return { ok: true };
  },

  client_sources_report(params, context) {
    const now = (context.now ?? Date.now)();
    const record = { ts: now, sources: params.sources ?? null };
    writeFileAtomic(path.join(reportsFolder(context), SOURCES_FILE), JSON.stringify(record, null, 2), { mode: 0o600 });
    return { ok: true };
  },
};
