import assert from "node:assert/strict";
import { test } from "node:test";
import { createOpenclawSignIn } from "../../agents/openclaw.js";

function withTeamServer(t, base) {
  const saved = process.env.TAVRO_TEAM_SERVER_BASE;
  if (base === undefined) delete process.env.TAVRO_TEAM_SERVER_BASE;
  else process.env.TAVRO_TEAM_SERVER_BASE = base;
  t.after(() => {
    if (saved === undefined) delete process.env.TAVRO_TEAM_SERVER_BASE;
    else process.env.TAVRO_TEAM_SERVER_BASE = saved;
  });
}

test("the finish takes a code only with the state that the start put in the sign-in address", async (t) => {
  withTeamServer(t, "http://127.0.0.1:9/");
  const exchanges = [];
  const signIn = createOpenclawSignIn({ fetchImpl: async (url, init) => (exchanges.push([url, init.body]), { ok: true, status: 200 }) });
  const started = signIn.start();
  assert.equal(started.ok, true);
  const url = new URL(started.authUrl);
  const state = url.searchParams.get("state");
  assert.match(state, /^[A-Za-z0-9_-]{32}$/);
  assert.equal(url.searchParams.get("redirect_uri"), "tavro://openclaw-callback");
  assert.equal(url.searchParams.get("code_challenge_method"), "S256");

  for (const wrong of [undefined, "", "other", `${state}x`]) {
    const answer = await signIn.finish({ code: "abcd", state: wrong });
    assert.deepEqual(answer, { ok: false, error: "That approval didn't match this sign-in. Click Connect to try again." });
  }
  assert.deepEqual(exchanges, []);
  assert.deepEqual(await signIn.finish({ code: " abcd ", state }), { ok: true });
  assert.equal(exchanges.length, 1);
  assert.equal(exchanges[0][0], "http://127.0.0.1:9/oauth/token");
  assert.match(exchanges[0][1], /code=abcd&/);
  assert.match(exchanges[0][1], /code_verifier=/);
  assert.equal((await signIn.state()).connected, true);
  assert.equal((await signIn.finish({ code: "abcd", state })).ok, false, "a sign-in finishes once");
});

test("without a team server the start says so, and a refused exchange is not a connection", async (t) => {
  withTeamServer(t, undefined);
  assert.deepEqual(createOpenclawSignIn().start(), { ok: false, error: "OpenClaw connects through the team server, and this build has none set." });

  withTeamServer(t, "http://127.0.0.1:9");
  const signIn = createOpenclawSignIn({ fetchImpl: async () => ({ ok: false, status: 400 }) });
  const state = new URL(signIn.start().authUrl).searchParams.get("state");
  assert.deepEqual(await signIn.finish({ code: "abcd", state }), { ok: false, error: "The team server refused the approval (HTTP 400)." });
  assert.equal((await signIn.state()).connected, false);
});
