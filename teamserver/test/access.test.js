// Every team route refuses a caller who is not a member of that team, and
// the admin-only ones refuse a plain member.
import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";
import { MODULES } from "../app.js";

const teamRoutes = MODULES.flatMap((module) => module.routes).filter((route) => route.path.includes(":teamId"));

const ADMIN_ONLY = new Set([
  "PATCH /v1/teams/:teamId",
  "DELETE /v1/teams/:teamId",
  "POST /v1/teams/:teamId/invites",
  "GET /v1/teams/:teamId/invites",
  "DELETE /v1/teams/:teamId/invites/:inviteId",
  "GET /v1/teams/:teamId/join",
  "POST /v1/teams/:teamId/join/rotate",
  "DELETE /v1/teams/:teamId/members/:membershipId",
  "POST /v1/teams/:teamId/members/:membershipId/promote",
]);

// A body that every route would accept, so only the team check can refuse.
const BODY = { name: "Renamed", email: "x@example.com", role: "member", syncMode: "auto", deviceId: "d1", add: [] };

function fill(path, ids) {
  return path.replace(/:([A-Za-z]+)/g, (_, name) => encodeURIComponent(ids[name] ?? "unknown"));
}

eachEngine((env) => {
  test("a member of team A gets 403 from every route of team B", async () => {
    const server = await env.start();
    const alice = await env.signUp(server, "alice@a.test");
    const bob = await env.signUp(server, "bob@b.test");
    const teamA = (await server.call("POST", "/v1/teams", { token: alice, body: { name: "A" } })).body.team.id;
    const teamB = (await server.call("POST", "/v1/teams", { token: bob, body: { name: "B" } })).body.team.id;
    const roster = await server.call("GET", `/v1/teams/${teamB}/members`, { token: bob });
    await server.call("POST", `/v1/teams/${teamB}/share`, {
      token: bob,
      body: { add: [{ itemType: "skill", itemKey: "skill:notes", name: "Notes", content: "Take notes." }] },
    });
    const pushId = (await server.call("GET", `/v1/teams/${teamB}/pushes`, { token: bob })).body.pushes[0].push.id;
    const ids = { teamId: teamB, membershipId: roster.body.members[0].membershipId, pushId, itemKey: "skill:notes", inviteId: "none" };

    const covered = new Set(teamRoutes.map((route) => `${route.method} ${route.path}`));
    for (const known of ["GET /v1/teams/:teamId/pushes", "POST /v1/teams/:teamId/share", ...ADMIN_ONLY]) assert.ok(covered.has(known), known);
    for (const route of teamRoutes) {
      const answer = await server.call(route.method, fill(route.path, ids), { token: alice, body: route.method === "GET" || route.method === "DELETE" ? undefined : BODY });
      assert.equal(answer.status, 403, `${route.method} ${route.path}`);
      assert.equal(answer.body.error, "you are not a member of this team");
    }
    const brain = await server.call("POST", "/v1/brains", { token: bob, body: { teamId: teamB, name: "B brain", package: {} } });
    for (const [method, path] of [["GET", ""], ["PUT", "/subscription"], ["DELETE", "/subscription"]])
      assert.equal((await server.call(method, `/v1/brains/${brain.body.brainId}${path}`, { token: alice, body: method === "PUT" ? {} : undefined })).status, 403);
    assert.equal((await server.call("POST", "/v1/brains", { token: alice, body: { teamId: teamB, name: "x", package: {} } })).status, 403);
    assert.deepEqual((await server.call("GET", "/v1/teams", { token: alice })).body.teams.map((t) => t.id), [teamA]);
    const log = await server.call("POST", "/v1/audit/query", { token: alice, body: { filter: { teamId: teamB } } });
    assert.equal(log.body.total, 0, "another team's audit entries stay hidden");
  });

  test("a plain member is refused the admin routes of their own team", async () => {
    const server = await env.start();
    const admin = await env.signUp(server, "boss@c.test");
    const teamId = (await server.call("POST", "/v1/teams", { token: admin, body: { name: "C" } })).body.team.id;
    const join = await server.call("GET", `/v1/teams/${teamId}/join`, { token: admin });
    const member = await env.signUp(server, "staff@c.test");
    await server.call("POST", "/v1/invites/accept", { token: member, body: { code: join.body.code } });
    const roster = await server.call("GET", `/v1/teams/${teamId}/members`, { token: member });
    const ids = { teamId, membershipId: roster.body.members[0].membershipId, inviteId: "none" };
    for (const route of teamRoutes.filter((r) => ADMIN_ONLY.has(`${r.method} ${r.path}`))) {
      const answer = await server.call(route.method, fill(route.path, ids), { token: member, body: route.method === "GET" || route.method === "DELETE" ? undefined : BODY });
      assert.equal(answer.status, 403, `${route.method} ${route.path}`);
      assert.equal(answer.body.error, "only an admin of this team can do this");
    }
  });
});
