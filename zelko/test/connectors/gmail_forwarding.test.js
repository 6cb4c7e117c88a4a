// Gmail by forwarding against a small stand-in for the team server's mail
// service: connecting needs a signed-in user, forwarded mail sealed to this
// device is collected into notes and memories, the confirmation the server
// recognised shows its code, and a disconnect that did not reach the server
// says so.
import assert from "node:assert/strict";
import { createCipheriv, publicEncrypt, randomBytes, constants } from "node:crypto";
import http from "node:http";
import { test } from "node:test";
import { saveSession } from "../../account/session.js";
import { KEY_ACCOUNT } from "../../connectors/gmail_forwarding.js";
import { connectorContext } from "./fakes.js";
import { message } from "./fake_imap.js";

function seal(publicKey, text) {
  const key = randomBytes(32);
  const iv = randomBytes(12);
  const cipher = createCipheriv("aes-256-gcm", key, iv);
  const data = Buffer.concat([cipher.update(text), cipher.final()]);
  const wrapped = publicEncrypt({ key: publicKey, oaepHash: "sha256", padding: constants.RSA_PKCS1_OAEP_PADDING }, key);
  return { key: wrapped.toString("base64"), iv: iv.toString("base64"), tag: cipher.getAuthTag().toString("base64"),
    data: data.toString("base64") };
}

async function mailService(t) {
  const state = { publicKey: null, confirmation: null, waiting: [], acked: [], deleted: 0, down: false, ackDown: false, nextId: 1 };
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      const reply = (status, value) => {
        res.writeHead(status, { "content-type": "application/json" });
        res.end(JSON.stringify(value));
      };
      if (state.down) return reply(503, { ok: false, error: "down for maintenance" });
      if (req.headers.authorization !== "Bearer session-token") return reply(401, { ok: false, error: "sign in" });
      const route = `${req.method} ${new URL(req.url, "http://x").pathname}`;
      if (route === "POST /v1/mail/forwarding") {
        state.publicKey = JSON.parse(body).publicKey;
        return reply(200, { ok: true, address: "ada.k3y@in.tavro.test", connectedAt: 1 });
      }
      if (route === "GET /v1/mail/forwarding")
        return reply(200, { ok: true, pendingOnServer: state.waiting.length, confirmation: state.confirmation });
      if (route === "GET /v1/mail/inbound") return reply(200, { ok: true, messages: state.waiting });
      if (route === "POST /v1/mail/inbound/ack") {
        if (state.ackDown) return reply(503, { ok: false, error: "down for maintenance" });
        const { ids } = JSON.parse(body);
        state.acked.push(...ids);
        state.waiting = state.waiting.filter((m) => !ids.includes(m.id));
        return reply(200, { ok: true });
      }
      if (route === "DELETE /v1/mail/forwarding") {
        state.deleted += 1;
        return reply(200, { ok: true });
      }
      return reply(404, { ok: false, error: "no such route" });
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    state,
    deliver(raw) {
      state.waiting.push({ id: `m${state.nextId++}`, receivedAt: Date.now(), sealed: seal(state.publicKey, raw) });
    },
  };
}

test("connecting by forwarding needs a signed-in user", async (t) => {
  const { call } = connectorContext(t);
  assert.deepEqual(await call("gmail_connect"), { ok: false, error: "sign_in_required", signedIn: false });
  const status = await call("gmail_status", { remote: true });
  assert.equal(status.connected, false);
  assert.equal(status.signedIn, false);
});

test("forwarded mail is collected into notes and memories, and the confirmation mail shows its code", async (t) => {
  const service = await mailService(t);
  const { call, context, db, keyring } = connectorContext(t);
  await saveSession(context, { baseUrl: service.url, token: "session-token", user: { email: "ada@example.test" } });

  assert.deepEqual(await call("gmail_connect"), { ok: true, address: "ada.k3y@in.tavro.test" });
  assert.match(keyring.secrets.get(KEY_ACCOUNT), /BEGIN PRIVATE KEY/);
  assert.match(service.state.publicKey, /BEGIN PUBLIC KEY/);

  service.state.confirmation = { code: "123456789", link: "https://mail-settings.google.com/mail/vf-abc",
    gmailAddress: "ada@gmail.test" };
  service.deliver(message({ from: "Grace <grace@example.test>", to: "ada@gmail.test", subject: "Offsite",
    date: new Date().toUTCString(), body: "The team offsite will take place in Porto during the last week of May." }));

  const checked = await call("gmail_check_now");
  assert.equal(checked.ok, true);
  assert.equal(checked.fetched, 1);
  assert.deepEqual(service.state.acked, ["m1"]);
  const status = await call("gmail_status", { remote: false });
  assert.equal(status.connected, true);
  assert.equal(status.address, "ada.k3y@in.tavro.test");
  assert.deepEqual(status.confirmation, { code: "123456789", link: "https://mail-settings.google.com/mail/vf-abc",
    gmailAddress: "ada@gmail.test" });
  assert.equal(status.forwardingActive, true);
  assert.equal(status.processedCount, 1);
  assert.ok(db.prepare("SELECT text FROM memories").all().some((m) => m.text.includes("Porto")));

  assert.deepEqual(await call("gmail_imap_connect", { email: "ada@gmail.test", appPassword: "abcdefghijklmnop" }),
    { ok: false, error: "other_mode_connected" });

  service.state.down = true;
  assert.deepEqual(await call("gmail_disconnect", { deleteMemories: true }), { ok: false, error: "unreachable" });
  assert.equal((await call("gmail_status")).connected, true, "nothing was disconnected");
  service.state.down = false;
  const gone = await call("gmail_disconnect", { deleteMemories: true });
  assert.equal(gone.ok, true);
  assert.ok(gone.memoriesDeleted >= 1);
  assert.equal(service.state.deleted, 1);
  assert.equal(keyring.secrets.has(KEY_ACCOUNT), false);
  assert.equal(db.prepare("SELECT count(*) AS n FROM memories").get().n, 0);
});

test("a check whose acknowledgement fails says so, and the next check reads the same mail into one note", async (t) => {
  const service = await mailService(t);
  const { call, context, db } = connectorContext(t);
  await saveSession(context, { baseUrl: service.url, token: "session-token", user: { email: "ada@example.test" } });
  assert.equal((await call("gmail_connect")).ok, true);
  service.deliver(message({ from: "Grace <grace@example.test>", to: "ada@gmail.test", subject: "Offsite",
    date: new Date().toUTCString(), body: "The team offsite will take place in Porto during the last week of May." }));

  service.state.ackDown = true;
  assert.deepEqual(await call("gmail_check_now"), { ok: false, error: "unreachable" });
  assert.equal(service.state.waiting.length, 1, "the mail still waits on the server");
  service.state.ackDown = false;
  const again = await call("gmail_check_now");
  assert.equal(again.ok, true);
  assert.equal(again.fetched, 1);
  assert.deepEqual(service.state.acked, ["m1"]);
  assert.equal((await call("gmail_status")).processedCount, 1);
  assert.equal(new Set(db.prepare("SELECT source_path FROM memories").pluck().all()).size, 1);
});
