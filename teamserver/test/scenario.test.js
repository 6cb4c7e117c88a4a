// Two people and one team, end to end over HTTP on each engine.
import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";
import { databaseText } from "./database_text.js";

const LINK = /(tavro:\/\/invite\?code=[A-Za-z0-9_-]+)/;

eachEngine((env) => {
  test("an admin invites a member, the member shares an agent, the admin installs it", async () => {
    const server = await env.start();
    const admin = await env.signUp(server, "admin@acme.test");
    const created = await server.call("POST", "/v1/teams", { token: admin, body: { name: "Acme" } });
    assert.equal(created.status, 201);
    const teamId = created.body.team.id;
    const invited = await server.call("POST", `/v1/teams/${teamId}/invites`, { token: admin, body: { email: "Mia@Acme.test", role: "member" } });
    assert.equal(invited.body.inviteSent, true);
    const pending = await server.call("GET", `/v1/teams/${teamId}/invites`, { token: admin });
    assert.deepEqual(pending.body.invites.map((invite) => [invite.email, invite.role]), [["mia@acme.test", "member"]]);

    const member = await env.signUp(server, "mia@acme.test");
    const link = await env.mail.take("mia@acme.test", LINK);
    const mine = await server.call("GET", "/v1/invites", { token: member });
    assert.equal(mine.body.invites[0].teamName, "Acme");
    const preview = await server.call("POST", "/v1/invites/preview", { body: { code: link } });
    assert.equal(preview.body.ok, true);
    assert.equal(preview.body.state, "pending");
    assert.equal(preview.body.teamName, "Acme");
    assert.equal(preview.body.email, "mia@acme.test");
    assert.equal(preview.body.memberCount, 1);
    const accepted = await server.call("POST", "/v1/invites/accept", { token: member, body: { code: link } });
    assert.equal(accepted.body.teamId, teamId);
    assert.equal(accepted.body.team.name, "Acme");
    const afterwards = await server.call("POST", "/v1/invites/preview", { body: { code: link } });
    assert.equal(afterwards.body.state, "accepted");

    const roster = await server.call("GET", `/v1/teams/${teamId}/members`, { token: member });
    assert.deepEqual(roster.body.members.map((m) => [m.email, m.role, m.status]), [
      ["admin@acme.test", "admin", "active"],
      ["mia@acme.test", "member", "active"],
    ]);

    const shared = await server.call("POST", `/v1/teams/${teamId}/share`, {
      token: member,
      body: {
        name: "Mia's setup",
        add: [
          { itemType: "agent", itemKey: "agent:writer", name: "Writer", content: { instructions: "Write plainly." } },
          { itemType: "mcp", itemKey: "mcp:github", name: "GitHub", content: { command: "gh-mcp", env: { GITHUB_TOKEN: "ghp_abcdefghijklmnopqrstuvwxyz0123456789" } } },
        ],
      },
    });
    assert.equal(shared.body.changed, 1);
    assert.equal(shared.body.secretsRefused, 1);
    assert.deepEqual(shared.body.refused, [{ itemKey: "mcp:github", name: "GitHub", categories: ["token"] }]);

    const listed = await server.call("GET", `/v1/teams/${teamId}/pushes?deviceId=admin-laptop`, { token: admin });
    assert.equal(listed.body.pushes.length, 1);
    const [entry] = listed.body.pushes;
    assert.equal(entry.pack.ownerUserId, roster.body.members[1].userId);
    assert.deepEqual(entry.items.map((item) => [item.itemKey, item.installed, item.conflict, item.duplicate]), [["agent:writer", false, false, false]]);
    const installed = await server.call("POST", `/v1/teams/${teamId}/pushes/${entry.push.id}/items/agent%3Awriter/install`, {
      token: admin,
      body: { deviceId: "admin-laptop" },
    });
    assert.equal(installed.body.item.content.instructions, "Write plainly.");
    const seen = await server.call("GET", `/v1/teams/${teamId}/pushes?deviceId=admin-laptop`, { token: admin });
    assert.equal(seen.body.pushes[0].items[0].installed, true);

    const rotated = await server.call("GET", `/v1/teams/${teamId}/join`, { token: admin });
    const oldCode = rotated.body.code;
    const renewed = await server.call("POST", `/v1/teams/${teamId}/join/rotate`, { token: admin });
    assert.notEqual(renewed.body.code, oldCode);
    const third = await env.signUp(server, "noa@acme.test");
    const refused = await server.call("POST", "/v1/invites/accept", { token: third, body: { code: oldCode } });
    assert.equal(refused.status, 404);
    assert.equal((await server.call("POST", "/v1/invites/preview", { body: { code: oldCode } })).status, 404);
    const joined = await server.call("POST", "/v1/invites/accept", { token: third, body: { code: renewed.body.acceptUrl } });
    assert.equal(joined.body.teamId, teamId);

    const log = await server.call("POST", "/v1/audit/query", { token: admin, body: { filter: { teamId, limit: 100 } } });
    const actions = log.body.events.map((event) => event.action).reverse();
    for (const action of [
      "member.team_created", "member.invited", "member.joined", "sharing.brain_published", "sharing.secrets_refused",
      "sharing.push_installed", "member.join_link_rotated",
    ])
      assert.ok(actions.includes(action), `${action} is in the log`);
    assert.ok(actions.indexOf("member.invited") < actions.indexOf("member.joined"));

    const stored = await databaseText(server);
    assert.ok(!stored.includes("ghp_abcdefghijklmnopqrstuvwxyz0123456789"), "a refused secret is not kept");
    for (const code of [oldCode, renewed.body.code, link.split("code=")[1]]) assert.ok(!stored.includes(code), "no usable code is kept");
    for (const line of server.log.lines) assert.ok(!line.includes(oldCode) && !line.includes(admin));
  });

  test("a password and a code never appear in the database or the log", async () => {
    const server = await env.start();
    const password = "Sesame-Open-4711";
    const signup = await server.call("POST", "/v1/auth/signup", { body: { email: "pat@example.com", password } });
    const code = await env.mail.take("pat@example.com", /code is (\d{6})/);
    const verified = await server.call("POST", "/v1/auth/verify", { body: { email: "pat@example.com", code, pendingToken: signup.body.pendingToken } });
    await server.call("POST", "/v1/auth/login", { body: { email: "pat@example.com", password: "Wrong-Guess-1" } });
    const stored = await databaseText(server);
    for (const secret of [password, "Wrong-Guess-1", verified.body.token]) {
      assert.ok(!stored.includes(secret), "not in the database");
      assert.ok(!server.log.lines.join("\n").includes(secret), "not in the log");
    }
    assert.ok(!new RegExp(`\\b${code}\\b`).test(stored), "the code is not in the database");
    assert.match(stored, /scrypt\$16384\$8\$1\$/, "codes keep the lighter cost");
    assert.match(stored, new RegExp(`scrypt\\$${2 ** server.context.config.passwordCost}\\$8\\$1\\$`), "passwords take the configured cost");
  });
});
