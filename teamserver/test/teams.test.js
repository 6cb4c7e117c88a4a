import { test } from "node:test";
import assert from "node:assert/strict";
import { statSync } from "node:fs";
import path from "node:path";
import { eachEngine, startTestServer } from "./harness.js";

const LINK = /(tavro:\/\/invite\?code=[A-Za-z0-9_-]+)/;

eachEngine((env) => {
  async function teamWithAdmin(server, admin, name = "Crew") {
    const token = await env.signUp(server, admin);
    const teamId = (await server.call("POST", "/v1/teams", { token, body: { name } })).body.team.id;
    return { token, teamId };
  }

  async function invite(server, token, teamId, address) {
    await server.call("POST", `/v1/teams/${teamId}/invites`, { token, body: { email: address } });
    return env.mail.take(address, LINK);
  }

  test("invite states: pending, accepted, revoked, rejected, expired", async () => {
    let clock = Date.now();
    const server = await env.start({ now: () => clock });
    const { token, teamId } = await teamWithAdmin(server, "lead@crew.test");
    const guest = await env.signUp(server, "guest@crew.test");
    const stateOf = async (link) => (await server.call("POST", "/v1/invites/preview", { body: { code: link } })).body.state;

    const toRevoke = await invite(server, token, teamId, "gone@crew.test");
    const inviteId = (await server.call("GET", `/v1/teams/${teamId}/invites`, { token })).body.invites[0].id;
    assert.equal((await server.call("DELETE", `/v1/teams/${teamId}/invites/${inviteId}`, { token })).status, 200);
    assert.equal(await stateOf(toRevoke), "revoked");

    const toReject = await invite(server, token, teamId, "guest@crew.test");
    const mine = await server.call("GET", "/v1/invites", { token: guest });
    assert.equal((await server.call("POST", `/v1/invites/${mine.body.invites[0].id}/reject`, { token: guest })).status, 200);
    assert.equal(await stateOf(toReject), "rejected");
    const late = await server.call("POST", "/v1/invites/accept", { token: guest, body: { code: toReject } });
    assert.deepEqual([late.status, late.body.error], [409, "this invite is rejected"]);

    const toExpire = await invite(server, token, teamId, "slow@crew.test");
    clock += 8 * 86_400_000;
    assert.equal(await stateOf(toExpire), "expired");
    assert.deepEqual((await server.call("GET", `/v1/teams/${teamId}/invites`, { token })).body.invites, []);

    const unknown = await server.call("POST", "/v1/invites/preview", { body: { code: "tavro://invite?code=NoSuchCode123" } });
    assert.deepEqual([unknown.status, unknown.body.ok], [404, false]);
  });

  test("an invite is accepted only by the address it was sent to, and once", async () => {
    const server = await env.start();
    const { token, teamId } = await teamWithAdmin(server, "owner@crew.test");
    const link = await invite(server, token, teamId, "right@crew.test");
    const wrong = await env.signUp(server, "wrong@crew.test");
    const refused = await server.call("POST", "/v1/invites/accept", { token: wrong, body: { code: link } });
    assert.deepEqual([refused.status, refused.body.error], [403, "this invite was sent to another email address"]);
    const right = await env.signUp(server, "right@crew.test");
    const code = link.split("code=")[1];
    assert.equal((await server.call("POST", "/v1/invites/accept", { token: right, body: { code } })).status, 200);
    assert.equal((await server.call("POST", "/v1/invites/accept", { token: right, body: { code } })).status, 409);
    const again = await server.call("POST", `/v1/teams/${teamId}/invites`, { token, body: { email: "right@crew.test" } });
    assert.deepEqual([again.status, again.body.error], [409, "this person is already a member of the team"]);
  });

  test("rename, roles, leave, remove and delete keep a team with an admin", async () => {
    const server = await env.start();
    const { token, teamId } = await teamWithAdmin(server, "first@crew.test");
    const join = (await server.call("GET", `/v1/teams/${teamId}/join`, { token })).body;
    assert.equal(join.acceptUrl, `tavro://invite?code=${join.code}&server=${encodeURIComponent(server.context.config.publicUrl)}`);
    const second = await env.signUp(server, "second@crew.test");
    await server.call("POST", "/v1/invites/accept", { token: second, body: { code: join.code } });

    assert.equal((await server.call("PATCH", `/v1/teams/${teamId}`, { token, body: { name: "  Renamed  " } })).status, 200);
    const listed = (await server.call("GET", "/v1/teams", { token: second })).body;
    assert.deepEqual(listed.teams.map((t) => [t.name, t.role, t.memberCount, t.syncMode]), [["Renamed", "member", 2, "manual"]]);
    assert.equal(listed.activeTeamId, teamId, "the first team joined becomes the active one");

    const lastAdmin = await server.call("POST", `/v1/teams/${teamId}/leave`, { token });
    assert.equal(lastAdmin.status, 409);
    const members = (await server.call("GET", `/v1/teams/${teamId}/members`, { token })).body.members;
    await server.call("POST", `/v1/teams/${teamId}/members/${members[1].membershipId}/promote`, { token });
    assert.equal((await server.call("POST", `/v1/teams/${teamId}/leave`, { token })).status, 200);
    assert.equal((await server.call("GET", `/v1/teams/${teamId}/members`, { token })).status, 403, "gone after leaving");

    const mode = await server.call("PUT", `/v1/teams/${teamId}/sync-mode`, { token: second, body: { syncMode: "sideways" } });
    assert.deepEqual([mode.status, mode.body.error], [400, "syncMode must be one of manual, auto"]);
    assert.equal((await server.call("PUT", `/v1/teams/${teamId}/sync-mode`, { token: second, body: { syncMode: "auto" } })).body.syncMode, "auto");
    assert.equal((await server.call("PUT", "/v1/me/active-team", { token: second, body: { teamId: null } })).body.activeTeamId, null);
    const session = await server.call("GET", "/v1/auth/session", { token: second });
    assert.deepEqual([session.body.me.team, session.body.me.role], [null, null]);
    await server.call("PUT", "/v1/me/active-team", { token: second, body: { teamId } });
    const me = (await server.call("GET", "/v1/auth/session", { token: second })).body.me;
    assert.deepEqual([me.team.role, me.role], ["admin", "admin"], "the role beside the team is the one the account line reads");

    assert.equal((await server.call("DELETE", `/v1/teams/${teamId}`, { token: second })).status, 200);
    assert.deepEqual((await server.call("GET", "/v1/teams", { token: second })).body, { ok: true, teams: [], activeTeamId: null });
  });

  test("a member an admin removed stays on the roster as removed, loses every right, and can join again", async () => {
    const server = await env.start();
    const { token, teamId } = await teamWithAdmin(server, "lead@crew.test");
    const { code } = (await server.call("GET", `/v1/teams/${teamId}/join`, { token })).body;
    const gone = await env.signUp(server, "gone@crew.test");
    await server.call("POST", "/v1/invites/accept", { token: gone, body: { code } });
    const roster = async () => (await server.call("GET", `/v1/teams/${teamId}/members`, { token })).body.members;
    const membershipId = (await roster()).find((m) => m.email === "gone@crew.test").membershipId;
    assert.equal((await server.call("DELETE", `/v1/teams/${teamId}/members/${membershipId}`, { token })).status, 200);

    assert.deepEqual((await roster()).map((m) => [m.email, m.status]), [["lead@crew.test", "active"], ["gone@crew.test", "removed"]]);
    assert.deepEqual((await server.call("GET", "/v1/teams", { token: gone })).body.teams, []);
    assert.equal((await server.call("GET", `/v1/teams/${teamId}/pushes`, { token: gone })).status, 403);
    assert.equal((await server.call("POST", `/v1/teams/${teamId}/members/${membershipId}/promote`, { token })).status, 404);
    assert.equal((await server.call("GET", "/v1/teams", { token })).body.teams[0].memberCount, 1);

    await server.call("POST", "/v1/invites/accept", { token: gone, body: { code } });
    assert.deepEqual((await roster()).map((m) => [m.email, m.status, m.role]), [["lead@crew.test", "active", "admin"], ["gone@crew.test", "active", "member"]]);
  });

  test("unknown routes, wrong methods and bad bodies get plain refusals", async () => {
    const server = await env.start();
    const token = await env.signUp(server, "plain@crew.test");
    const raw = await fetch(`${server.url}/v1/teams`, {
      method: "POST",
      headers: { authorization: `Bearer ${token}`, "content-type": "application/json" },
      body: "{not json",
    });
    assert.deepEqual([raw.status, (await raw.json()).error], [400, "the request body is not JSON"]);
    const cases = [
      ["GET", "/v1/nothing", undefined, 404, "no such route"],
      ["GET", "/v1/teams/%E0%A4%A/members", undefined, 400, "the address is not well formed"],
      ["PUT", "/v1/teams", {}, 405, "method not allowed"],
      ["POST", "/v1/teams", {}, 400, "name is required"],
      ["POST", "/v1/teams", { name: "   " }, 400, "name must not be empty"],
      ["POST", "/v1/teams", { name: 7 }, 400, "name must be text"],
      ["POST", "/v1/teams", { name: "Ops\r\nBcc: all@example.com" }, 400, "name must be one line of text"],
    ];
    for (const [method, route, body, status, error] of cases) {
      const answer = await server.call(method, route, { token, body });
      assert.deepEqual([answer.status, answer.body.error], [status, error], `${method} ${route}`);
    }
    assert.equal((await server.call("GET", "/v1/teams")).status, 401);
  });

  test("a join code outlives a restart, and a forged one is refused", async () => {
    const database = await env.newDatabase();
    const settings = env.engine === "postgres" ? { secretKey: "k".repeat(40) } : {};
    const first = await startTestServer({ database, mail: env.mail, settings });
    const token = await env.signUp(first, "keep@crew.test");
    const teamId = (await first.call("POST", "/v1/teams", { token, body: { name: "Kept" } })).body.team.id;
    const { code } = (await first.call("GET", `/v1/teams/${teamId}/join`, { token })).body;
    await first.close();
    if (env.engine === "sqlite") assert.equal(statSync(path.join(path.dirname(database), "server.key")).mode & 0o777, 0o600);

    const second = await startTestServer({ database, mail: env.mail, settings });
    try {
      const preview = await second.call("POST", "/v1/invites/preview", { body: { code } });
      assert.deepEqual([preview.body.state, preview.body.teamName], ["pending", "Kept"]);
      const forged = `${teamId}${"A".repeat(32)}`;
      assert.equal((await second.call("POST", "/v1/invites/preview", { body: { code: forged } })).status, 404);
    } finally {
      await second.close();
    }
    if (env.engine === "postgres")
      await assert.rejects(startTestServer({ database, mail: env.mail }), /set TAVRO_TEAMSERVER_SECRET_KEY/);
  });

  test("two admins leaving, or removing each other, at once leave the team one admin", async () => {
    const server = await env.start();
    for (const [round, how] of [[1, "leave"], [2, "remove"], [3, "leave"], [4, "remove"]]) {
      const { token: first, teamId } = await teamWithAdmin(server, `a${round}@race.test`, `Race ${round}`);
      const second = await env.signUp(server, `b${round}@race.test`);
      const { code } = (await server.call("GET", `/v1/teams/${teamId}/join`, { token: first })).body;
      await server.call("POST", "/v1/invites/accept", { token: second, body: { code } });
      const members = (await server.call("GET", `/v1/teams/${teamId}/members`, { token: first })).body.members;
      const idOf = (address) => members.find((m) => m.email === address).membershipId;
      await server.call("POST", `/v1/teams/${teamId}/members/${idOf(`b${round}@race.test`)}/promote`, { token: first });
      const [one, two] = how === "leave"
        ? await Promise.all([first, second].map((token) => server.call("POST", `/v1/teams/${teamId}/leave`, { token })))
        : await Promise.all([
            server.call("DELETE", `/v1/teams/${teamId}/members/${idOf(`b${round}@race.test`)}`, { token: first }),
            server.call("DELETE", `/v1/teams/${teamId}/members/${idOf(`a${round}@race.test`)}`, { token: second }),
          ]);
      // The one that comes second is refused: as the last admin (409), or as no longer a member (403).
      const statuses = [one.status, two.status].sort();
      assert.ok(statuses[0] === 200 && [403, 409].includes(statuses[1]), `${how}, round ${round}: ${statuses}`);
      const admins = await server.context.db.get("SELECT COUNT(*) AS n FROM memberships WHERE team_id = ? AND role = 'admin' AND status = 'active'", [teamId]);
      assert.equal(Number(admins.n), 1);
    }
  });
});
