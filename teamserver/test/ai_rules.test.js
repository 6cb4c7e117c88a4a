import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";

eachEngine((env) => {
  async function teamOfTwo(server) {
    const admin = await env.signUp(server, "lead@rules.test");
    const teamId = (await server.call("POST", "/v1/teams", { token: admin, body: { name: "Rules crew" } })).body.team.id;
    const member = await env.signUp(server, "member@rules.test");
    const { code } = (await server.call("GET", `/v1/teams/${teamId}/join`, { token: admin })).body;
    await server.call("POST", "/v1/invites/accept", { token: member, body: { code } });
    await server.call("PUT", "/v1/me/active-team", { token: member, body: { teamId } });
    return { admin, member, teamId };
  }

  test("an admin sets the team's AI rules and every member reads them", async () => {
    const server = await env.start();
    const { admin, member, teamId } = await teamOfTwo(server);

    const before = await server.call("GET", "/v1/teams/active/ai-rules", { token: member });
    assert.deepEqual([before.body.rules, before.body.admin, before.body.team.name], [null, false, "Rules crew"]);

    const set = await server.call("PUT", `/v1/teams/${teamId}/ai-rules`, {
      token: admin,
      body: { own_servers_only: true, in_region_only: true, servers: "gpu.office.lan:11434, gpu.office.lan:11434 ,, llm.office.lan", memory_server: " gpu.office.lan:11434 " },
    });
    assert.equal(set.status, 200);
    const expected = { own_servers_only: true, in_region_only: false, servers: ["gpu.office.lan:11434", "llm.office.lan"], memory_server: "gpu.office.lan:11434" };
    assert.deepEqual(set.body.rules, expected);

    const read = await server.call("GET", "/v1/teams/active/ai-rules", { token: member });
    assert.deepEqual(read.body.rules, expected);
    assert.ok(read.body.setBy);

    const audit = await server.call("POST", "/v1/audit/query", { token: admin, body: { filter: { action: "member.ai_rules_changed" } } });
    assert.equal(audit.body.total, 1);
  });

  test("AI rules are changed only by an admin of the team, with well-formed values", async () => {
    const server = await env.start();
    const { admin, member, teamId } = await teamOfTwo(server);
    const outsider = await env.signUp(server, "outsider@rules.test");
    const cases = [
      [member, { own_servers_only: true }, 403],
      [outsider, { own_servers_only: true }, 403],
      [admin, { own_servers_only: "yes" }, 400],
      [admin, { servers: [1, 2] }, 400],
      [admin, { servers: Array.from({ length: 21 }, (_, i) => `host${i}:11434`) }, 400],
      [admin, { memory_server: "a\nb" }, 400],
    ];
    for (const [token, body, status] of cases) {
      const answer = await server.call("PUT", `/v1/teams/${teamId}/ai-rules`, { token, body });
      assert.equal(answer.status, status, JSON.stringify(body));
    }
    assert.equal((await server.call("GET", `/v1/teams/${teamId}/ai-rules`, { token: outsider })).status, 403);
    assert.equal((await server.call("GET", `/v1/teams/${teamId}/ai-rules`, { token: admin })).body.rules, null);
  });
});
