import { test } from "node:test";
import assert from "node:assert/strict";
import { createDecipheriv, generateKeyPairSync, privateDecrypt, constants } from "node:crypto";
import nodemailer from "nodemailer";
import { eachEngine } from "./harness.js";

const DOMAIN = "in.tavro.test";
const MAX_BYTES = 8 * 1024;

function deviceKeys() {
  return generateKeyPairSync("rsa", {
    modulusLength: 2048,
    publicKeyEncoding: { type: "spki", format: "pem" },
    privateKeyEncoding: { type: "pkcs8", format: "pem" },
  });
}

// What the device does with a collected message.
function open(privateKey, sealed) {
  const key = privateDecrypt({ key: privateKey, oaepHash: "sha256", padding: constants.RSA_PKCS1_OAEP_PADDING }, Buffer.from(sealed.key, "base64"));
  const decipher = createDecipheriv("aes-256-gcm", key, Buffer.from(sealed.iv, "base64"));
  decipher.setAuthTag(Buffer.from(sealed.tag, "base64"));
  return Buffer.concat([decipher.update(Buffer.from(sealed.data, "base64")), decipher.final()]).toString("utf8");
}

const send = (server, message) =>
  nodemailer.createTransport({ host: "127.0.0.1", port: server.mailPort, secure: false, ignoreTLS: true })
    .sendMail({ from: "friend@example.com", ...message });

const CONFIRMATION = {
  from: "Gmail Team <forwarding-noreply@google.com>",
  subject: "(#480245116) Gmail Forwarding Confirmation - Receive Mail from ana@gmail.com",
  text: [
    "ana@gmail.com has requested to automatically forward mail to your email address.",
    "Confirmation code: 480245116",
    "To allow ana@gmail.com to automatically forward mail to your address, please click the link below to confirm the request:",
    "https://mail-settings.google.com/mail/vf-%5BANGjdJ8%5D-abc",
  ].join("\n"),
};

eachEngine((env) => {
  const start = (settings = {}, seams = {}) => env.start({ settings: { mailDomain: DOMAIN, mailPort: 0, mailMaxBytes: MAX_BYTES, ...settings }, ...seams });

  async function forwardingUser(server, who) {
    const token = await env.signUp(server, `${who}@example.com`);
    const keys = deviceKeys();
    const created = await server.call("POST", "/v1/mail/forwarding", { token, body: { publicKey: keys.publicKey } });
    assert.equal(created.status, 200, JSON.stringify(created.body));
    return { token, keys, ...created.body };
  }

  test("Gmail's confirmation mail is kept as its code and link, and is not held; a lookalike from another sender is", async () => {
    const server = await start();
    const ana = await forwardingUser(server, "ana");
    assert.match(ana.address, new RegExp(`^fwd-[0-9a-f]{24}@${DOMAIN.replace(/\./g, "\\.")}$`));
    const before = await server.call("GET", "/v1/mail/forwarding", { token: ana.token });
    assert.deepEqual({ ...before.body, connectedAt: null }, {
      ok: true, address: ana.address, connectedAt: null, forwardingActive: false, confirmation: null, pendingOnServer: 0,
      retentionDays: 30, inboundEnabled: true, policyBlocked: false, otherDevice: false,
    });
    await send(server, { ...CONFIRMATION, from: "Someone <someone@example.com>", to: ana.address });
    const lookalike = await server.call("GET", "/v1/mail/forwarding", { token: ana.token });
    assert.equal(lookalike.body.confirmation, null, "the same text from another sender is ordinary mail");
    assert.equal(lookalike.body.pendingOnServer, 1);
    await send(server, { ...CONFIRMATION, to: ana.address });
    const after = await server.call("GET", "/v1/mail/forwarding", { token: ana.token });
    assert.deepEqual({ ...after.body.confirmation, receivedAt: null }, {
      code: "480245116", link: "https://mail-settings.google.com/mail/vf-%5BANGjdJ8%5D-abc", gmailAddress: "ana@gmail.com", receivedAt: null,
    });
    assert.equal(after.body.pendingOnServer, 1, "the confirmation mail itself is not held");
  });

  test("a forwarded mail is held sealed, handed to its device once, and deleted on acknowledgement", async () => {
    const server = await start();
    const ana = await forwardingUser(server, "ana");
    const bea = await forwardingUser(server, "bea");
    await send(server, { to: ana.address, subject: "Lunch on Friday", text: "The usual place at noon." });
    const held = await server.context.db.all("SELECT sealed FROM mail_held");
    assert.equal(held.length, 1);
    assert.doesNotMatch(held[0].sealed, /Lunch|usual place/, "the server holds no readable copy");
    assert.equal(Buffer.from(JSON.parse(held[0].sealed).data, "base64").includes("Lunch"), false);

    const status = await server.call("GET", "/v1/mail/forwarding", { token: ana.token });
    assert.equal(status.body.forwardingActive, true);
    assert.equal(status.body.pendingOnServer, 1);
    assert.deepEqual((await server.call("GET", "/v1/mail/inbound", { token: bea.token })).body.messages, []);

    const inbound = await server.call("GET", "/v1/mail/inbound", { token: ana.token });
    assert.equal(inbound.body.messages.length, 1);
    const [message] = inbound.body.messages;
    const raw = open(ana.keys.privateKey, message.sealed);
    assert.match(raw, /Subject: Lunch on Friday/);
    assert.match(raw, /The usual place at noon\./);

    const foreign = await server.call("POST", "/v1/mail/inbound/ack", { token: bea.token, body: { ids: [message.id] } });
    assert.equal(foreign.body.deleted, 0, "another user cannot delete it");
    const acked = await server.call("POST", "/v1/mail/inbound/ack", { token: ana.token, body: { ids: [message.id] } });
    assert.equal(acked.body.deleted, 1);
    assert.deepEqual((await server.call("GET", "/v1/mail/inbound", { token: ana.token })).body.messages, []);
    assert.deepEqual(await server.context.db.all("SELECT id FROM mail_held"), []);
  });

  test("the receiver refuses mail it has no mailbox for, and mail over the size bound", async () => {
    const server = await start();
    const ana = await forwardingUser(server, "ana");
    const cases = [
      { name: "unknown address at the domain", to: `fwd-000000000000000000000000@${DOMAIN}`, text: "hi", code: 550 },
      { name: "another domain", to: `${ana.address.split("@")[0]}@elsewhere.test`, text: "hi", code: 550 },
      { name: "over the size bound", to: ana.address, text: "x".repeat(MAX_BYTES * 2), code: 552 },
    ];
    for (const { name, to, text, code } of cases)
      await assert.rejects(send(server, { to, subject: name, text }), (error) => error.responseCode === code, name);
    assert.deepEqual(await server.context.db.all("SELECT id FROM mail_held"), []);
  });

  test("connecting on another device keeps the address, seals new mail to the new key and tells the old device", async () => {
    const server = await start();
    const ana = await forwardingUser(server, "ana");
    await send(server, { to: ana.address, subject: "For the laptop", text: "one" });
    const desktop = deviceKeys();
    const moved = await server.call("POST", "/v1/mail/forwarding", { token: ana.token, body: { publicKey: desktop.publicKey } });
    assert.equal(moved.body.address, ana.address);
    assert.equal(moved.body.connectedAt, ana.connectedAt);
    await send(server, { to: ana.address, subject: "For the desktop", text: "two" });

    const old = await server.call("GET", "/v1/mail/forwarding", { token: ana.token });
    assert.equal(old.body.otherDevice, false, "without a key id nothing is known of the device");
    const laptop = await server.call("GET", `/v1/mail/forwarding?keyId=${ana.keyId}`, { token: ana.token });
    assert.equal(laptop.body.otherDevice, true);
    const forLaptop = (await server.call("GET", `/v1/mail/inbound?keyId=${ana.keyId}`, { token: ana.token })).body.messages;
    const forDesktop = (await server.call("GET", `/v1/mail/inbound?keyId=${moved.body.keyId}`, { token: ana.token })).body.messages;
    assert.deepEqual(forLaptop.map((m) => /Subject: (.*)/.exec(open(ana.keys.privateKey, m.sealed))[1].trim()), ["For the laptop"]);
    assert.deepEqual(forDesktop.map((m) => /Subject: (.*)/.exec(open(desktop.privateKey, m.sealed))[1].trim()), ["For the desktop"]);
  });

  test("mail nobody collects within the retention is deleted", async () => {
    let clock = 1_000_000;
    const server = await start({ mailRetentionDays: 2 }, { now: () => clock });
    const ana = await forwardingUser(server, "ana");
    await send(server, { to: ana.address, subject: "old", text: "old" });
    clock += 3 * 24 * 60 * 60 * 1000;
    assert.deepEqual((await server.call("GET", "/v1/mail/inbound", { token: ana.token })).body.messages, []);
    assert.equal((await server.call("GET", "/v1/mail/forwarding", { token: ana.token })).body.retentionDays, 2);
  });

  test("disconnecting forgets the address and deletes held mail; later mail to it is refused", async () => {
    const server = await start();
    const ana = await forwardingUser(server, "ana");
    await send(server, { to: ana.address, subject: "waiting", text: "w" });
    const gone = await server.call("DELETE", "/v1/mail/forwarding", { token: ana.token });
    assert.deepEqual(gone.body, { ok: true, deleted: true, messagesDeleted: 1 });
    await assert.rejects(send(server, { to: ana.address, subject: "late", text: "l" }), (error) => error.responseCode === 550);
    const status = await server.call("GET", "/v1/mail/forwarding", { token: ana.token });
    assert.equal(status.body.address, null);
  });

  test("creating an address needs a device public key, a mail domain and a team that allows forwarding", async () => {
    const server = await start();
    const token = await env.signUp(server, "ana@example.com");
    for (const publicKey of [undefined, "not a key", generateKeyPairSync("ec", { namedCurve: "P-256", publicKeyEncoding: { type: "spki", format: "pem" } }).publicKey]) {
      const refused = await server.call("POST", "/v1/mail/forwarding", { token, body: { publicKey } });
      assert.equal(refused.status, 400, String(publicKey));
    }
    const noDomain = await start({ mailDomain: "", mailPort: null });
    const bea = await env.signUp(noDomain, "bea@example.com");
    assert.equal((await noDomain.call("POST", "/v1/mail/forwarding", { token: bea, body: { publicKey: deviceKeys().publicKey } })).status, 409);
    assert.equal(noDomain.mailPort, null);

    const team = await server.call("POST", "/v1/teams", { token, body: { name: "Firm" } });
    await server.call("PUT", `/v1/teams/${team.body.team.id}/ai-rules`, { token, body: { own_servers_only: true } });
    const blocked = await server.call("POST", "/v1/mail/forwarding", { token, body: { publicKey: deviceKeys().publicKey } });
    assert.equal(blocked.status, 403);
    assert.equal((await server.call("GET", "/v1/mail/forwarding", { token })).body.policyBlocked, true);
  });
});
