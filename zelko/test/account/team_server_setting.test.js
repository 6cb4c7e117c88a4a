// The team server's address as the user sets it, the invite link that names
// the server it came from on a data folder that has none, and the contact
// form through our server to the configured team server.
import assert from "node:assert/strict";
import { test } from "node:test";
import { getSetting, setSetting } from "../../core/settings.js";
import { NO_TEAM_SERVER, TEAM_SERVER_SETTING } from "../../account/team_client.js";
import { SIGN_OUT_FIRST } from "../../account/team_server_routes.js";
import { routes as teamRoutes } from "../../teams/index.js";
import { routes as supportRoutes } from "../../support/index.js";
import { modelsContext } from "../models/fakes.js";
import { accountContext, createTeam, route, signInByCode, teamServer } from "./team_server.js";

const fresh = (t) => modelsContext(t, { deviceLabel: "test computer" });

test("the address starts empty, is taken only where a team server answers, and stays while signed in", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = fresh(t);
  assert.deepEqual(await route("team_server_get", {}, context), { ok: true, url: "", signedInTo: null });
  const refused = [
    ["http://teams.example.com", /must begin with https:\/\//],
    ["ftp://teams.example.com", /must begin with http:\/\/ or https:\/\//],
    ["http://127.0.0.1:1", /No team server answered at http:\/\/127\.0\.0\.1:1/],
  ];
  for (const [url, error] of refused) {
    const answer = await route("team_server_set", { url }, context);
    assert.equal(answer.ok, false, url);
    assert.match(answer.error, error, url);
  }
  assert.equal(getSetting(context.db, TEAM_SERVER_SETTING) ?? "", "");

  assert.deepEqual(await route("team_server_set", { url: ` ${server.url}/ ` }, context), { ok: true, url: server.url });
  await signInByCode(context, mail, "ada@acme.test");
  assert.deepEqual(await route("team_server_set", { url: "http://localhost:9" }, context), { ok: false, error: SIGN_OUT_FIRST });
  assert.deepEqual(await route("team_server_set", { url: "" }, context), { ok: false, error: SIGN_OUT_FIRST });
  assert.deepEqual(await route("team_server_get", {}, context), { ok: true, url: server.url, signedInTo: server.url });
  await route("team_logout", {}, context);
  assert.deepEqual(await route("team_server_set", { url: "" }, context), { ok: true, url: "" });
  assert.equal((await route("team_start", { baseUrl: null, email: "ada@acme.test" }, context)).error, NO_TEAM_SERVER);
});

test("an invite link names its team server, so a fresh data folder previews it there and joins once signed in there", async (t) => {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  await signInByCode(ada, mail, "ada@acme.test");
  const team = await createTeam(ada, server, "Acme");
  const made = await teamRoutes.invite_create({ email: "bo@acme.test", role: null, teamId: team.id }, ada);
  assert.equal(made.ok, true, JSON.stringify(made));
  const link = await mail.take("bo@acme.test", /(tavro:\/\/invite\?\S+)/);
  assert.equal(new URL(link).searchParams.get("server"), server.url);

  const bo = fresh(t);
  const preview = await teamRoutes.invite_preview({ code: link }, bo);
  assert.deepEqual([preview.ok, preview.teamName, preview.state, preview.teamServer], [true, "Acme", "pending", server.url]);
  const bareCode = new URL(link).searchParams.get("code");
  assert.deepEqual(await teamRoutes.invite_preview({ code: bareCode }, bo), { ok: false, error: NO_TEAM_SERVER });
  assert.deepEqual(await teamRoutes.invite_accept({ code: link }, bo), { ok: false, error: "Sign in to your Tavro account first." });

  // A link to a server in clear over the network is refused before anything is sent.
  const cleartext = link.replace(/server=[^&]+/, `server=${encodeURIComponent("http://teams.example.com")}`);
  assert.match((await teamRoutes.invite_preview({ code: cleartext }, bo)).error, /must begin with https:\/\//);

  assert.equal((await route("team_server_set", { url: server.url }, bo)).ok, true);
  await signInByCode(bo, mail, "bo@acme.test");
  const joined = await teamRoutes.invite_accept({ code: link }, bo);
  assert.deepEqual([joined.ok, joined.team?.name], [true, "Acme"]);
});

test("the contact form reaches the configured team server, vouched for by a session there", async (t) => {
  const { server, mail } = await teamServer(t);
  const form = { email: "cy@acme.test", requestType: "bug", message: "The map is blank.", appVersion: "1.0.0", platform: "other" };
  const none = fresh(t);
  assert.deepEqual(await supportRoutes.support_submit(form, none), { ok: false, error: NO_TEAM_SERVER });

  const context = accountContext(t, server);
  const anonymous = await supportRoutes.support_submit({ ...form, stray: "dropped" }, context);
  assert.equal(anonymous.ok, true, JSON.stringify(anonymous));
  assert.match(await mail.take("support@tavro.test", /Tavro support: (bug from \S+ \(unverified\))/), /unverified/);
  await signInByCode(context, mail, "cy@acme.test");
  const vouched = await supportRoutes.support_submit(form, context);
  assert.equal(vouched.ok, true);
  assert.equal(await mail.take("support@tavro.test", /Tavro support: (bug from \S+)$/m), "bug from cy@acme.test");
  const kept = await server.context.db.all("SELECT email, message FROM support_requests ORDER BY created_at");
  assert.deepEqual(kept.map((row) => row.message), ["The map is blank.", "The map is blank."]);

  const refused = await supportRoutes.support_submit({ ...form, message: "  " }, context);
  assert.deepEqual(refused, { ok: false, error: "message must not be empty" });
  setSetting(context.db, TEAM_SERVER_SETTING, "http://127.0.0.1:1");
  assert.match((await supportRoutes.support_submit(form, context)).error, /could not be reached/);
});
