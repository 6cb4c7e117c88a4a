// Bot work logged to a local stand-in of Taskel's API: one ticket per chat
// thread and per routine, its AI time growing with each run, nothing sent
// while the switch is off, and the ticket table kept across an upgrade.
import assert from "node:assert/strict";
import http from "node:http";
import path from "node:path";
import { test } from "node:test";
import { setSetting } from "../../../core/settings.js";
import { openDatabase } from "../../../core/db.js";
import { migrate } from "../../../core/migrate.js";
import { TASKEL_URL_SETTING } from "../../../bots/apps/taskel.js";
import { SUBSYSTEMS } from "../../../subsystems.js";
import { memoryKeyring } from "../../models/fakes.js";
import { scratchFolder } from "../../scratch.js";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

const TOKEN = "tsk_live_abcdefghijklmnop1234";

// Taskel's me and ticket routes; tickets by id, each request kept.
async function fakeTaskel(t) {
  const tickets = new Map();
  const seen = [];
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      const sent = body ? JSON.parse(body) : null;
      seen.push({ method: req.method, url: req.url, body: sent });
      const reply = (status, json) => res.writeHead(status, { "content-type": "application/json" }).end(JSON.stringify(json));
      if (req.headers.authorization !== `Bearer ${TOKEN}`) return reply(401, { error: "bad token" });
      if (req.url === "/api/v1/me") return reply(200, { user: { name: "Ada" } });
      if (req.method === "GET" && req.url === "/api/v1/tickets?tag=tavro&assignee=me")
        return reply(200, { tickets: [...tickets].map(([id, ticket]) => ({ id, ...ticket, status: "open" })) });
      if (req.method === "POST" && req.url === "/api/v1/tickets") {
        const id = `T-${tickets.size + 1}`;
        tickets.set(id, sent);
        return reply(201, { ticket: { id } });
      }
      const id = /^\/api\/v1\/tickets\/([^/]+)$/.exec(req.url)?.[1];
      if (req.method === "PATCH" && tickets.has(id)) {
        tickets.set(id, { ...tickets.get(id), ...sent });
        return reply(200, { ticket: { id } });
      }
      reply(404, { error: "no such ticket" });
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { url: `http://127.0.0.1:${server.address().port}`, tickets, seen };
}

async function until(condition, limit = 2000) {
  for (let i = 0; i < limit; i += 1) {
    if (await condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  throw new Error("the condition never held");
}

async function connectedBot(t, turns) {
  const model = await startStreamModel(turns);
  t.after(model.close);
  const taskel = await fakeTaskel(t);
  const fixture = botsFixture(t);
  const logged = [];
  Object.assign(fixture.context, { keyring: memoryKeyring(), log: (line) => logged.push(line) });
  fixture.useModel(openaiModel(model.url));
  setSetting(fixture.db, TASKEL_URL_SETTING, taskel.url);
  await fixture.call("bots_taskel_set", { token: TOKEN });
  const { bot } = await fixture.call("bots_ensure_standard");
  return { ...fixture, bot, taskel, logged, model };
}

const ticketRequests = (taskel) =>
  taskel.seen.filter((r) => r.url.startsWith("/api/v1/tickets") && r.method !== "GET").map((r) => [r.method, r.url]);
const offered = (request) => (request.body.tools ?? []).map((tool) => tool.function?.name ?? tool.name);

test("a chat thread is one ticket whose AI time grows with each run, the bot can look back at it; off sends nothing", async (t) => {
  const { call, db, bot, taskel, logged, model } = await connectedBot(t, [
    { text: ["First answer"], delayMs: 30 },
    { tools: [{ name: "taskel_past_tickets", arguments: {} }] },
    { text: ["Second answer"], delayMs: 30 },
    { text: ["Third answer"] },
  ]);
  const first = await call("bots_send", { id: bot.id, text: "Plan the spring newsletter" });
  await follow(call, first.run.id);
  await until(() => taskel.tickets.size === 1);
  const opened = taskel.tickets.get("T-1");
  assert.deepEqual([opened.title, opened.tags, opened.assignee], ["Plan the spring newsletter", ["tavro"], "me"]);

  const second = await call("bots_send", { id: bot.id, text: "Shorter please", for_run: first.run.id });
  await follow(call, second.run.id);
  await until(() => ticketRequests(taskel).length === 2);
  assert.deepEqual(ticketRequests(taskel), [["POST", "/api/v1/tickets"], ["PATCH", "/api/v1/tickets/T-1"]]);
  const runs = db.prepare("SELECT started_at, ended_at FROM bot_runs").all();
  const aiMs = runs.reduce((sum, run) => sum + run.ended_at - run.started_at, 0);
  assert.equal(taskel.tickets.get("T-1").ai_time_seconds, Math.round(aiMs / 1000));
  // The row is kept once Taskel has answered the update.
  await until(() => db.prepare("SELECT ai_ms FROM bot_taskel_tickets").pluck().get() === aiMs);
  assert.ok(offered(model.requests[1]).includes("taskel_past_tickets"));
  const toolAnswer = model.requests[2].body.messages.find((m) => m.role === "tool");
  assert.match(toolAnswer.content, /^T-1: Plan the spring newsletter \(\d+ min of AI time, open\)$/);

  await call("bots_taskel_set", { enabled: false });
  const third = await call("bots_send", { id: bot.id, text: "Something new", separate: true });
  await follow(call, third.run.id);
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.equal(ticketRequests(taskel).length, 2, "nothing is logged while the switch is off");
  assert.equal(offered(model.requests[3]).includes("taskel_past_tickets"), false, "nor is the tool offered");
  for (const line of logged) assert.doesNotMatch(line, /abcdefghijklmnop/);
});

test("a routine is one ticket named after it, across its runs", async (t) => {
  const { call, bot, taskel } = await connectedBot(t, [{ text: ["Numbers sent."] }, { text: ["Numbers sent again."] }]);
  const { job } = await call("bots_job_save", {
    job: { bot_id: bot.id, name: "Weekly numbers", what: "Send the numbers", schedule: { rrule: "FREQ=WEEKLY;BYDAY=MO;BYHOUR=9" } },
  });
  for (const _ of [1, 2]) {
    const { run } = await call("bots_job_run_now", { id: job.id });
    await follow(call, run.id);
    await until(() => ticketRequests(taskel).length === _);
  }
  assert.deepEqual(ticketRequests(taskel), [["POST", "/api/v1/tickets"], ["PATCH", "/api/v1/tickets/T-1"]]);
  assert.equal(taskel.tickets.get("T-1").title, "Routine: Weekly numbers");
});

test("the ticket table is added to a bots database of the previous schema, every run kept", (t) => {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = openDatabase(dataDir);
  t.after(() => db.close());
  const bots = SUBSYSTEMS.bots.migrations;
  migrate(db, { ...SUBSYSTEMS, bots: { ...SUBSYSTEMS.bots, migrations: bots.slice(0, -1) } });
  db.prepare("INSERT INTO bot_runs (id, bot_id, thread, status, queued_at, started_at, ended_at) VALUES ('r1', 'b1', 'r1', 'done', 1, 1, 2)").run();
  assert.deepEqual(migrate(db, SUBSYSTEMS), [{ module: "bots", version: bots.at(-1).version }]);
  assert.deepEqual(db.prepare("SELECT id, status FROM bot_runs").all(), [{ id: "r1", status: "done" }]);
  assert.deepEqual(db.prepare("SELECT * FROM bot_taskel_tickets").all(), []);
});
