// Lists the support requests the team server keeps, for its staff:
//   node teamserver/support_requests.js [--limit N] [--since 2025-01-31]
// It reads the database of the same TAVRO_TEAMSERVER_* settings the server
// runs with, and changes nothing.
import { parseArgs } from "node:util";
import { readConfig } from "./core/config.js";
import { openDatabase } from "./core/db.js";
import { formatRequest, supportRequests } from "./support/list.js";

const { values } = parseArgs({ options: { limit: { type: "string", default: "20" }, since: { type: "string" } } });
const limit = Number(values.limit);
const since = values.since ? Date.parse(values.since) : 0;
if (!Number.isInteger(limit) || limit < 1 || Number.isNaN(since)) {
  process.stderr.write("usage: node teamserver/support_requests.js [--limit N] [--since YYYY-MM-DD]\n");
  process.exit(2);
}
const db = openDatabase(readConfig().database);
try {
  const requests = await supportRequests(db, { limit, since });
  if (requests.length === 0) process.stdout.write("No support requests.\n");
  process.stdout.write(requests.map(formatRequest).join("\n---\n\n"));
} finally {
  await db.close();
}
