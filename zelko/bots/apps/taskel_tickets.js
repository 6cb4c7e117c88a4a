// Logging the bots' work to Taskel while the switch is on: each chat thread
// and each routine is one ticket, tagged "tavro" and assigned to the user,
// whose AI time grows with every run that ends in it. The work is done after
// the run has ended, so a slow or refusing Taskel never holds a bot up; a
// failure is logged without the token. While logging is on, a bot may also
// look back at the tickets of its own past work.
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

const MAX_LISTED = 20;

function minutes(seconds) {
  const whole = Math.round(Number(seconds) / 60);
  return Number.isFinite(whole) ? `${whole} min of AI time` : "AI time unknown";
}

// The bot's own tickets, newest first, as Taskel has them now.
async function pastTickets(context, bot) {
  const connection = await taskelLogging(context);
  if (!connection) return "Taskel logging is off, so there are no tickets to look at.";
  const own = new Set(context.db.prepare(
    "SELECT ticket_id FROM bot_taskel_tickets WHERE substr(key, 1, ?) = ? ORDER BY updated_at DESC",
  ).pluck().all(`thread:${bot.id}:`.length, `thread:${bot.id}:`));
  if (own.size === 0) return "You have no Taskel tickets yet.";
  const listed = await (context.fetch ?? fetch)(`${connection.base}/api/v1/tickets?tag=${TAG}&assignee=me`, {
    headers: { authorization: `Bearer ${connection.token}`, accept: "application/json" },
    signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
  });
  if (!listed.ok) return `Taskel did not list the tickets (status ${listed.status}).`;
  const answer = await listed.json().catch(() => null);
  const tickets = (Array.isArray(answer?.tickets) ? answer.tickets : []).filter((t) => own.has(String(t?.id))).slice(0, MAX_LISTED);
  if (tickets.length === 0) return "None of your tickets is on Taskel any more.";
  return tickets.map((t) => `${t.id}: ${String(t.title ?? "")} (${minutes(t.ai_time_seconds)}${t.status ? `, ${t.status}` : ""})`).join("\n");
}

// The Taskel tool of a run: offered only while logging is on.
export async function taskelTools(context) {
  if (!(await taskelLogging(context))) return {};
  return {
    taskel_past_tickets: {
      description: "List the Taskel tickets of your own past chats: title, AI time and state.",
      parameters: { type: "object", properties: {} },
      run: (_args, runContext) => pastTickets(context, runContext.bot),
    },
  };
}
