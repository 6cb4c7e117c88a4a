// The team's AI rules through the real team server: an admin sends them,
// and this computer's AI settings follow them.
import assert from "node:assert/strict";
import { test } from "node:test";
import { routes } from "../../../bots/models/team_rules.js";
import { bots_model_get, bots_model_set } from "../../../bots/models/model_routes.js";
import { modelView } from "../../../bots/models/ai_view.js";
import { accountContext, createTeam, signInByCode, teamServer } from "../../account/team_server.js";
import { checkedRoutes } from "../../helpers.js";

const checked = checkedRoutes(routes);
const call = (name, params, context) => checked[name](params, context);

test("an admin's AI rules reach the team server and then limit this computer's AI choices", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);

  assert.deepEqual(await call("bots_team_rules", {}, context), { admin: false, team: null, rules: null });

  await signInByCode(context, mail, "lead@rules.test");
  const team = await createTeam(context, server, "Rules crew");
  const token = context.keyring.secrets.get("team-session");
  await server.call("PUT", "/v1/me/active-team", { token, body: { teamId: team.id } });

  const first = await call("bots_team_rules", {}, context);
  assert.deepEqual([first.admin, first.team.name, first.rules], [true, "Rules crew", null]);

  const sent = await call(
    "bots_team_rules_set",
    { own_servers_only: false, in_region_only: true, servers: "gpu.office.lan:11434", memory_server: "" },
    context,
  );
  assert.equal(sent.ok, true);
  assert.deepEqual(sent.rules, { own_servers_only: false, in_region_only: true, servers: ["gpu.office.lan:11434"], memory_server: null });
  assert.equal(sent.view.policy.in_region_only, true);
  assert.equal(sent.view.providers.find((p) => p.id === "together").blocked_by, "region");
  await assert.rejects(bots_model_set({ mode: "claude_code" }, context), /AI rules do not allow/);

  // A member's computer follows the rules the next time it reads its AI settings.
  const memberContext = accountContext(t, server);
  await signInByCode(memberContext, mail, "member@rules.test");
  const memberToken = memberContext.keyring.secrets.get("team-session");
  const { code } = (await server.call("GET", `/v1/teams/${team.id}/join`, { token })).body;
  await server.call("POST", "/v1/invites/accept", { token: memberToken, body: { code } });
  await server.call("PUT", "/v1/me/active-team", { token: memberToken, body: { teamId: team.id } });
  const memberView = await bots_model_get({}, memberContext);
  assert.deepEqual([memberView.policy.in_region_only, memberView.policy.servers], [true, ["gpu.office.lan:11434"]]);
  assert.equal((await call("bots_team_rules", {}, memberContext)).admin, false);

  const refused = await call("bots_team_rules_set", { servers: [1] }, context);
  assert.deepEqual([refused.ok, refused.error.message], [false, "servers must hold texts"]);
  assert.equal((await modelView(context)).policy.in_region_only, true, "a refused change keeps the rules in force");
});
