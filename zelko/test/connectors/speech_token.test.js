// The speech-to-text token: signed in and with a speech service set up, a
// short-lived token from the service's grant; otherwise the answers the
// dictation recorder turns into its messages.
import assert from "node:assert/strict";
import http from "node:http";
import { test } from "node:test";
import { KEY_ACCOUNT, SERVICE_SETTING } from "../../connectors/speech_token.js";
import { setSetting } from "../../core/settings.js";
import { post, startServer } from "../helpers.js";
import { connectorContext } from "./fakes.js";
import { fakeTeamServer } from "./fake_team_server.js";

const KEY = "speech-service-secret-key";

async function grantServer(t, answer) {
  const asked = [];
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      asked.push({ authorization: req.headers.authorization, body: JSON.parse(body) });
      const [status, value] = answer();
      res.writeHead(status, { "content-type": "application/json" });
      res.end(JSON.stringify(value));
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { grantUrl: `http://127.0.0.1:${server.address().port}/v1/auth/grant`, asked };
}

test("a signed-in user gets a short-lived token from the configured speech service", async (t) => {
  const team = await fakeTeamServer(t, {});
  const { call, context, db, logged } = connectorContext(t);
  assert.deepEqual(await call("stt_token"),
    { ok: false, signedIn: false, code: "sign_in_required", error: "Sign in to use voice." });
  await team.signIn(context);
  const notSetUp = { ok: false, unavailable: true, error: "Voice is not set up in this build." };
  assert.deepEqual(await call("stt_token"), notSetUp);

  let answer = () => [200, { access_token: "short-lived-1", expires_in: 300 }];
  const service = await grantServer(t, () => answer());
  setSetting(db, SERVICE_SETTING, { grantUrl: service.grantUrl });
  assert.deepEqual(await call("stt_token"), notSetUp, "no key saved yet");
  context.keyring.secrets.set(KEY_ACCOUNT, KEY);
  await assert.rejects(call("stt_token", { token: "ignored" }), /bad_request: token is not a known argument/);
  assert.deepEqual(await call("stt_token", {}), { ok: true, token: "short-lived-1", expiresIn: 300 });
  assert.deepEqual(service.asked.at(-1), { authorization: `Token ${KEY}`, body: { ttl_seconds: 600 } });

  const unreachable = { ok: false, unavailable: true, error: "The voice service could not be reached." };
  for (const reply of [[401, { err_msg: "bad key" }], [200, { token_type: "bearer" }], [500, {}]]) {
    answer = () => reply;
    assert.deepEqual(await call("stt_token"), unreachable, JSON.stringify(reply));
  }
  answer = () => [200, { access_token: "short-lived-2" }];
  assert.deepEqual(await call("stt_token"), { ok: true, token: "short-lived-2", expiresIn: 600 });
  assert.equal(logged.join("\n").includes(KEY), false);
});

test("the running server serves the token and the Google sign-in with the build's client", async (t) => {
  const table = [
    [{ TAVRO_GOOGLE_CLIENT_ID: "" }, (started) => assert.deepEqual(started, { ok: false, error: "google_not_configured" })],
    [{ TAVRO_GOOGLE_CLIENT_ID: "built-in-client" }, (started) => {
      const url = new URL(started.url);
      assert.equal(url.origin, "https://accounts.google.com");
      assert.deepEqual([url.searchParams.get("client_id"), url.searchParams.get("code_challenge_method")],
        ["built-in-client", "S256"]);
    }],
  ];
  for (const [env, check] of table) {
    const server = await startServer({ env });
    t.after(() => server.stop());
    const call = async (route) => (await post(server.port, route, { token: server.token })).reply.data;
    assert.deepEqual(await call("stt_token"),
      { ok: false, signedIn: false, code: "sign_in_required", error: "Sign in to use voice." });
    check(await call("gdrive_google_start"));
    await call("gdrive_google_cancel");
  }
});
