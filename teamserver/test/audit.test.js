import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";

eachEngine((env) => {
  // A user whose log holds entries at known times, sent in as the desktop
  // program sends its own.
  async function userWithLog(server) {
    const token = await env.signUp(server, "log@audit.test");
    const entry = (id, ts, action, extra = {}) => ({ id, ts, action, actorType: "user", targetLabel: `item ${id}`, ...extra });
    const events = [
      entry(1, 1000, "memory.forget"),
      entry(2, 2000, "memory.bulk_export"),
      entry(3, 3000, "access.agent_read", { actorType: "agent", actorName: "Claude", targetLabel: "=HYPERLINK(\"x\")" }),
      entry(4, 4000, "bot.run.started", { actorType: "agent", actorName: "Scout", category: "bots" }),
      entry(5, 5000, "memory.forget", { detail: { summary: "old, \"quoted\" note" } }),
    ];
    const sent = await server.call("POST", "/v1/audit/events", { token, body: { events } });
    assert.deepEqual([sent.body.stored, sent.body.skipped], [5, 0]);
    const again = await server.call("POST", "/v1/audit/events", { token, body: { events } });
    assert.deepEqual([again.body.stored, again.body.skipped], [0, 5], "sending the same entries twice adds nothing");
    return token;
  }

  test("filters combine, and the total does not depend on the limit", async () => {
    const server = await env.start();
    const token = await userWithLog(server);
    const list = async (filter) => (await server.call("POST", "/v1/audit/query", { token, body: { filter: { until: 10_000, ...filter } } })).body;
    const ids = (answer) => answer.events.map((event) => event.targetLabel);
    const cases = [
      [{ action: "memory.forget" }, ["item 5", "item 1"], 2],
      [{ actions: ["memory.forget", "memory.bulk_export"], limit: 1 }, ["item 5"], 3],
      [{ excludeActions: ["memory.forget"] }, ["item 4", "=HYPERLINK(\"x\")", "item 2"], 3],
      [{ category: "bots" }, ["item 4"], 1],
      [{ since: 2000, until: 4000 }, ["item 4", "=HYPERLINK(\"x\")", "item 2"], 3],
      [{ actorName: "Claude" }, ["=HYPERLINK(\"x\")"], 1],
      [{ actorName: "You", category: "memory" }, ["item 5", "item 2", "item 1"], 3],
      [{ q: "QUOTED" }, ["item 5"], 1],
      [{ q: "100%" }, [], 0],
      [{ limit: 0 }, [], 5],
    ];
    for (const [filter, labels, total] of cases) {
      const answer = await list(filter);
      assert.deepEqual([ids(answer), answer.total], [labels, total], JSON.stringify(filter));
    }
    const stats = (await server.call("GET", "/v1/audit/stats", { token })).body;
    assert.equal(stats.byCategory.memory, 3);
    assert.equal(stats.byCategory.credential, 1, "the sign-in is there too");
    assert.equal((await server.call("POST", "/v1/audit/query", { token, body: { filter: { category: "weather" } } })).status, 400);
  });

  test("export as CSV and JSON", async () => {
    const server = await env.start();
    const token = await userWithLog(server);
    const csv = (await server.call("POST", "/v1/audit/export", { token, body: { filter: { until: 10_000 }, format: "csv" } })).body;
    assert.equal(csv.mime, "text/csv");
    assert.match(csv.filename, /^tavro-audit-\d{4}-\d{2}-\d{2}\.csv$/);
    assert.equal(csv.count, 5);
    const lines = csv.content.trim().split("\r\n");
    assert.equal(lines[0], "id,ts,time,action,category,severity,result,actorType,actorName,targetType,targetLabel,source,detail");
    assert.match(lines.find((line) => line.includes("access.agent_read")), /,"'=HYPERLINK\(""x""\)",/);
    assert.match(lines[1], /,"\{""summary"":""old, \\""quoted\\"" note""\}"$/);
    const json = (await server.call("POST", "/v1/audit/export", { token, body: { filter: { until: 10_000 }, format: "json" } })).body;
    assert.deepEqual(JSON.parse(json.content).map((event) => event.ts), [5000, 4000, 3000, 2000, 1000]);
    const log = await server.call("POST", "/v1/audit/query", { token, body: { filter: { action: "system.log_exported" } } });
    assert.equal(log.body.total, 2, "each export is itself in the log");
  });
});
