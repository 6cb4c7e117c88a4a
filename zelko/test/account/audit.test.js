// Our server's audit log: the filter members alone and together, a total
// that does not depend on the limit, the CSV export, and handing the log to
// the team server once.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { recordAudit } from "../../account/audit_store.js";
import { modelsContext } from "../models/fakes.js";
import { accountContext, route, signInByCode, teamServer } from "./team_server.js";

const DAY = 86_400_000;
const T0 = Date.UTC(2026, 0, 1);

function seeded(t) {
  const context = modelsContext(t);
  const entries = [
    { action: "memory.forget", ts: T0, targetLabel: "Old flat" },
    { action: "memory.bulk_export", ts: T0 + DAY, targetLabel: "=HYPERLINK(\"http://x\")" },
    { action: "access.agent_read", ts: T0 + 2 * DAY, actorType: "agent", actorName: "Scribe", targetLabel: "Leeds office" },
    { action: "bot.tool.called", ts: T0 + 3 * DAY, actorType: "agent", actorName: "Scribe", detail: { tool: "search", summary: "looked, up" } },
    { action: "sharing.brain_published", ts: T0 + 4 * DAY, severity: "alert", targetLabel: "Ops brain" },
  ];
  for (const entry of entries) recordAudit(context.db, entry);
  return context;
}

const actionsOf = (answer) => answer.events.map((e) => e.action);

test("filters combine, newest first, and total counts every match whatever the limit", async (t) => {
  const context = seeded(t);
  const cases = [
    [{}, ["sharing.brain_published", "bot.tool.called", "access.agent_read", "memory.bulk_export", "memory.forget"], 5],
    [{ action: "memory.forget" }, ["memory.forget"], 1],
    [{ actions: ["memory.forget", "access.agent_read"] }, ["access.agent_read", "memory.forget"], 2],
    [{ excludeActions: ["memory.forget", "bot.tool.called"] }, ["sharing.brain_published", "access.agent_read", "memory.bulk_export"], 3],
    [{ actions: ["memory.forget", "memory.bulk_export"], excludeActions: ["memory.forget"] }, ["memory.bulk_export"], 1],
    [{ since: T0 + DAY, until: T0 + 3 * DAY - 1 }, ["access.agent_read", "memory.bulk_export"], 2],
    [{ since: T0 + 4 * DAY }, ["sharing.brain_published"], 1],
    [{ until: T0 }, ["memory.forget"], 1],
    [{ limit: 2 }, ["sharing.brain_published", "bot.tool.called"], 5],
    [{ limit: 1, excludeActions: ["sharing.brain_published"], since: T0 + DAY }, ["bot.tool.called"], 3],
    [{ limit: 0 }, [], 5],
    [{ category: "bots" }, ["bot.tool.called"], 1],
    [{ actorName: "Scribe", limit: 1 }, ["bot.tool.called"], 2],
    [{ q: "  LEEDS " }, ["access.agent_read"], 1],
    [{ q: "looked" }, ["bot.tool.called"], 1],
    [{ q: "%" }, [], 0],
  ];
  for (const [filter, actions, total] of cases) {
    const answer = await route("audit_list", filter, context);
    assert.deepEqual([actionsOf(answer), answer.total], [actions, total], JSON.stringify(filter));
  }
  assert.deepEqual((await route("audit_list", {}, context)).events.at(-1), {
    id: 1, ts: T0, action: "memory.forget", category: "memory", severity: "info", result: "success", actorType: "user",
    actorName: "You", targetType: null, targetLabel: "Old flat", source: "app", detail: null,
  });
  for (const bad of ["memory", [1], { limit: 1.5 }, { actions: "memory.forget" }, { since: "yesterday" }])
    await assert.rejects(async () => route("audit_list", bad, context));
  assert.deepEqual(await route("audit_stats", {}, context), {
    total: 5, byCategory: { access: 1, bots: 1, memory: 2, sharing: 1 }, bySeverity: { alert: 1, info: 4 },
  });
});

test("the CSV export quotes what must be quoted, defuses formulas, is saved where asked and is itself in the log", async (t) => {
  const context = seeded(t);
  context.now = () => T0 + 10 * DAY;
  const chosen = path.join(context.home, "Documents", "log.csv");
  fs.mkdirSync(path.dirname(chosen));
  fs.writeFileSync(chosen, "older export");
  const csv = await route("audit_export", { format: "csv", actions: ["memory.bulk_export", "bot.tool.called"], out: chosen }, context);
  assert.deepEqual(csv, { ok: true, path: chosen, mime: "text/csv", filename: "log.csv", count: 2 });
  assert.equal(fs.statSync(chosen).mode & 0o777, 0o600);
  const lines = fs.readFileSync(chosen, "utf8").split("\r\n");
  assert.equal(lines[0], "id,ts,time,action,category,severity,result,actorType,actorName,targetType,targetLabel,source,detail");
  assert.equal(lines.length, 4);
  assert.equal(lines[1], `4,${T0 + 3 * DAY},2026-01-04T00:00:00.000Z,bot.tool.called,bots,info,success,agent,Scribe,,,app,"{""tool"":""search"",""summary"":""looked, up""}"`);
  assert.match(lines[2], /,"'=HYPERLINK\(""http:\/\/x""\)",app,$/);
  assert.equal(lines[3], "");

  // With no place chosen, the file goes to the data folder and never replaces one there.
  const json = await route("audit_export", { format: "json", limit: 1 }, context);
  const inData = path.join(context.dataDir, "exports", "tavro-audit-2026-01-11.json");
  assert.deepEqual([json.ok, json.path, json.mime], [true, inData, "application/json"]);
  assert.deepEqual(JSON.parse(fs.readFileSync(inData, "utf8")).map((e) => e.targetLabel), [chosen]);
  assert.deepEqual(await route("audit_export", { format: "json" }, context), { ok: false, error: `${inData} already exists. Choose another name.` });
  assert.deepEqual(await route("audit_export", { format: "xml" }, context), { ok: false, error: 'format must be "csv" or "json"' });
  for (const out of [path.join(context.home, "Documents"), "/etc/tavro-audit.csv"])
    await assert.rejects(async () => route("audit_export", { format: "csv", out }, context));
  assert.equal((await route("audit_list", { action: "system.log_exported" }, context)).total, 2);
});

test("the log goes to the signed-in team server once", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  await assert.rejects(route("team_audit_sync", {}, context), /Sign in/);
  await signInByCode(context, mail, "ada@example.test");
  recordAudit(context.db, { action: "memory.forget", targetLabel: "Old flat" });
  const first = await route("team_audit_sync", {}, context);
  assert.equal(first.ok, true);
  assert.equal(first.stored, 2);
  assert.deepEqual(await route("team_audit_sync", {}, context), { ok: true, stored: 0, skipped: 0 });
  const token = context.keyring.secrets.get("team-session");
  const there = await server.call("POST", "/v1/audit/query", { token, body: { filter: { action: "memory.forget" } } });
  assert.deepEqual(there.body.events.map((e) => e.targetLabel), ["Old flat"]);
});

test("two computers of one user hand over their entries side by side, though both count from 1", async (t) => {
  const { server, mail } = await teamServer(t);
  const laptop = accountContext(t, server, { deviceLabel: "laptop" });
  const desktop = accountContext(t, server, { deviceLabel: "desktop" });
  await signInByCode(laptop, mail, "ada@example.test");
  await signInByCode(desktop, mail, "ada@example.test");
  recordAudit(laptop.db, { action: "memory.forget", targetLabel: "Laptop note" });
  recordAudit(desktop.db, { action: "memory.forget", targetLabel: "Desktop note" });
  const fromLaptop = await route("team_audit_sync", {}, laptop);
  const fromDesktop = await route("team_audit_sync", {}, desktop);
  assert.deepEqual([fromLaptop.skipped, fromDesktop.skipped], [0, 0]);
  assert.equal(fromDesktop.stored, fromLaptop.stored);
  const token = laptop.keyring.secrets.get("team-session");
  const there = await server.call("POST", "/v1/audit/query", { token, body: { filter: { action: "memory.forget" } } });
  assert.deepEqual(there.body.events.map((e) => e.targetLabel).sort(), ["Desktop note", "Laptop note"]);
  assert.deepEqual(await route("team_audit_sync", {}, desktop), { ok: true, stored: 0, skipped: 0 });
  // A computer that is not the user's own is refused, not filed under it.
  const stranger = await server.call("POST", "/v1/audit/events", { token, body: { deviceId: "not-registered", events: [] } });
  assert.equal(stranger.status, 404);
});
