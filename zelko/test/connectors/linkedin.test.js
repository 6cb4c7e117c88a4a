// LinkedIn against a stand-in team server: a user name taken from a name or
// a profile address, posts read into notes and memories when signed in, and
// the failures the card shows.
import assert from "node:assert/strict";
import { test } from "node:test";
import { linkedinUsername } from "../../connectors/linkedin.js";
import { connectorContext } from "./fakes.js";
import { fakeTeamServer } from "./fake_team_server.js";

const POSTS = [
  { id: "urn:li:activity:1", postedAt: "2026-02-01T09:00:00Z", url: "https://www.linkedin.com/feed/update/1",
    text: "We opened our second bakery in Harrogate this week.\nThanks to everyone who came." },
  { id: "urn:li:activity:2", postedAt: "2026-02-08T09:00:00Z", text: "Our sourdough course now runs every Saturday morning." },
  { id: "urn:li:activity:3", postedAt: "2026-02-09T09:00:00Z", text: "   " },
];

test("user names from names and profile addresses", () => {
  const table = [
    ["ada-lovelace", "ada-lovelace"],
    ["https://www.linkedin.com/in/ada-lovelace/", "ada-lovelace"],
    ["linkedin.com/in/ada_l?trk=x", "ada_l"],
    ["https://uk.linkedin.com/in/zo%C3%AB-b", "zoë-b"],
    ["ab", null],
    ["https://example.com/in/ada", null],
    ["ada lovelace", null],
    ["https://www.linkedin.com/in/%E0%A4%A", null],
  ];
  for (const [given, expected] of table) assert.equal(linkedinUsername(given), expected, given);
});

test("posts are imported into notes and memories through the signed-in team server", async (t) => {
  const team = await fakeTeamServer(t, { "POST /v1/linkedin/posts": { posts: POSTS } });
  const { call, context, db } = connectorContext(t);
  assert.deepEqual(await call("linkedin_connect", { username: null }), { ok: false, error: "username_required" });
  assert.deepEqual(await call("linkedin_import_now", { mode: "commit", limit: null }), { ok: false, error: "not_connected" });
  assert.deepEqual(await call("linkedin_connect", { username: "https://www.linkedin.com/in/ada-bakes/" }),
    { ok: true, username: "ada-bakes" });
  assert.equal((await call("linkedin_status")).ready, false);
  assert.deepEqual(await call("linkedin_import_now", { mode: "commit", limit: null }),
    { ok: false, error: "sign_in_required", signedIn: false });

  await team.signIn(context);
  const imported = await call("linkedin_import_now", { mode: "commit", limit: null });
  assert.deepEqual([imported.ok, imported.read], [true, 2]);
  assert.deepEqual(team.asked.at(-1), { route: "POST /v1/linkedin/posts", body: { username: "ada-bakes" } });
  const memories = db.prepare("SELECT text, source_path FROM memories").all();
  assert.ok(memories.some((m) => m.text.includes("Harrogate")));
  assert.ok(memories.every((m) => m.source_path.includes("/Sources/LinkedIn/")));

  const status = await call("linkedin_status");
  assert.deepEqual([status.connected, status.username, status.ready, status.processedCount, status.cadenceDays],
    [true, "ada-bakes", true, 2, 7]);
  assert.deepEqual(await call("linkedin_set_cadence", { days: 3 }), { ok: true, cadenceDays: 3 });
  assert.deepEqual(await call("linkedin_set_cadence", { days: null }), { ok: false, error: "bad_cadence", cadenceDays: 3 });
  assert.deepEqual(await call("linkedin_disconnect"), { ok: true });
  assert.deepEqual(await call("linkedin_disconnect"), { ok: false, error: "not_connected" });
});

test("a failed pull says why: not set up, another member, or out of reach", async (t) => {
  const table = [
    [{}, "not_set_up"],
    [{ "POST /v1/linkedin/posts": { refusal: [503, "LinkedIn reading is not set up on this team server"] } }, "not_set_up"],
    [{ "POST /v1/linkedin/posts": { refusal: [403, "this team server reads the LinkedIn posts of another member"] } }, "other_member"],
    [{ "POST /v1/linkedin/posts": { refusal: [502, "LinkedIn could not be reached"] } }, "unreachable"],
  ];
  for (const [answers, error] of table) {
    const team = await fakeTeamServer(t, answers);
    const { call, context } = connectorContext(t);
    await team.signIn(context);
    await call("linkedin_connect", { username: "ada-bakes" });
    assert.deepEqual(await call("linkedin_sync", { mode: "commit", limit: null }), { ok: false, error }, error);
    assert.equal((await call("linkedin_status")).lastError, error);
  }
});
