// Logging the bots' work to Taskel while the switch is on: each chat thread
// and each routine is one ticket, tagged "tavro" and assigned to the user,
// whose AI time grows with every run that ends in it. The work is done after
// the run has ended, so a slow or refusing Taskel never holds a bot up; a
// failure is logged without the token.
import { getJob } from "../routines/routines.js";
import { firstAskOfThread } from "../threads/messages.js";
import { threadTitle } from "../threads/title.js";
import { taskelLogging } from "./taskel.js";

const REQUEST_TIMEOUT_MS = 15_000;
const TAG = "tavro";

// One chain of requests per ticket, so two runs ending together in one
// thread never open two tickets.
const chains = new WeakMap();

function ticketOf(db, run) {
  if (run.kind === "job" && run.job_id) {
    const job = getJob(db, run.job_id);
    return { key: `routine:${run.job_id}`, title: `Routine: ${job?.name ?? run.job_id}` };
  }
  const ask = firstAskOfThread(db, run.bot_id, run.thread);
  return { key: `thread:${run.bot_id}:${run.thread}`, title: ask === null ? "Chat" : threadTitle(ask) };
}

async function taskelRequest(context, connection, method, route, body) {
  const response = await (context.fetch ?? fetch)(`${connection.base}${route}`, {
    method,
    headers: { authorization: `Bearer ${connection.token}`, accept: "application/json", "content-type": "application/json" },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
  });
  const answer = await response.json().catch(() => null);
  return { status: response.status, ok: response.ok, answer };
}

async function logRun(context, run) {
  const { db } = context;
  if (!run?.started_at || !run.ended_at) return;
  const connection = await taskelLogging(context);
  if (!connection) return;
  const { key, title } = ticketOf(db, run);
  const known = db.prepare("SELECT ticket_id, ai_ms FROM bot_taskel_tickets WHERE key = ?").get(key);
  const aiMs = (known?.ai_ms ?? 0) + Math.max(0, run.ended_at - run.started_at);
  const ai_time_seconds = Math.round(aiMs / 1000);
  let ticketId = known?.ticket_id ?? null;
  if (ticketId !== null) {
    const updated = await taskelRequest(context, connection, "PATCH", `/api/v1/tickets/${encodeURIComponent(ticketId)}`, { ai_time_seconds });
    // A ticket deleted on Taskel is opened again rather than lost.
    if (updated.status === 404) ticketId = null;
    else if (!updated.ok) throw new Error(`Taskel refused the ticket update (status ${updated.status})`);
  }
  if (ticketId === null) {
    const created = await taskelRequest(context, connection, "POST", "/api/v1/tickets",
      { title, tags: [TAG], assignee: "me", ai_time_seconds });
    const id = created.answer?.ticket?.id ?? created.answer?.id;
    if (!created.ok || (typeof id !== "string" && typeof id !== "number"))
      throw new Error(`Taskel refused the new ticket (status ${created.status})`);
    ticketId = String(id);
  }
  db.prepare(
    `INSERT INTO bot_taskel_tickets (key, ticket_id, ai_ms, updated_at) VALUES (?, ?, ?, ?)
     ON CONFLICT(key) DO UPDATE SET ticket_id = excluded.ticket_id, ai_ms = excluded.ai_ms, updated_at = excluded.updated_at`,
  ).run(key, ticketId, aiMs, Date.now());
}

// The run-end listener of the engine; answers the promise of its logging.
export function logRunToTaskel(context, run) {
  let byKey = chains.get(context);
  if (!byKey) chains.set(context, (byKey = new Map()));
  const key = run ? `${run.kind}:${run.job_id ?? run.thread}` : "";
  const next = (byKey.get(key) ?? Promise.resolve())
    .then(() => logRun(context, run))
    .catch((error) => context.log?.(`a bot run could not be logged to Taskel: ${error instanceof Error ? error.message : String(error)}`));
  byKey.set(key, next);
  next.then(() => {
    if (byKey.get(key) === next) byKey.delete(key);
  });
  return next;
}
