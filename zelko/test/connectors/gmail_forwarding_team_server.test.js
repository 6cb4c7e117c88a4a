// Gmail by forwarding end to end: our server connects against a started
// team server, Gmail's confirmation mail arrives over SMTP and shows its
// code, and two forwarded mails become notes and memories, collected once.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";
import nodemailer from "nodemailer";
import { KEY_ACCOUNT } from "../../connectors/gmail_forwarding.js";
import { TEAM_SERVER_SETTING } from "../../account/team_client.js";
import { setSetting } from "../../core/settings.js";
import { signInByCode, teamServer } from "../account/team_server.js";
import { connectorContext, settled } from "./fakes.js";

const DOMAIN = "in.tavro.test";

const send = (server, message) =>
  nodemailer.createTransport({ host: "127.0.0.1", port: server.mailPort, secure: false, ignoreTLS: true }).sendMail(message);

test("connecting by forwarding against the team server: confirmation, then two mails become notes and memories", async (t) => {
  const { server, mail } = await teamServer(t, { mailDomain: DOMAIN, mailPort: 0 });
  const { call, context, db, keyring, logged } = connectorContext(t, { deviceLabel: "test computer" });
  setSetting(db, TEAM_SERVER_SETTING, server.url);
  await signInByCode(context, mail, "ada@example.com");

  const connected = await call("gmail_connect");
  assert.equal(connected.ok, true, JSON.stringify(connected));
  assert.match(connected.address, /^fwd-[0-9a-f]+@in\.tavro\.test$/);
  const privateKey = keyring.secrets.get(KEY_ACCOUNT);
  assert.match(privateKey, /BEGIN PRIVATE KEY/);

  await send(server, {
    from: "Gmail Team <forwarding-noreply@google.com>", to: connected.address,
    subject: "(#611209342) Gmail Forwarding Confirmation - Receive Mail from ada@gmail.com",
    text: "ada@gmail.com has requested to automatically forward mail to your email address.\n" +
      "Confirmation code: 611209342\nhttps://mail-settings.google.com/mail/vf-%5Bxyz%5D",
  });
  // The page checks while it waits for the confirmation, then reads the status.
  const early = await call("gmail_check_now");
  assert.equal(early.ok, true);
  assert.equal(early.fetched, 0, "the confirmation mail is no mail to read");
  const waiting = await call("gmail_status", { remote: false });
  assert.equal(waiting.forwardingActive, false);
  assert.equal(waiting.confirmation.code, "611209342");
  assert.equal(waiting.confirmation.link, "https://mail-settings.google.com/mail/vf-%5Bxyz%5D");
  assert.equal(waiting.gmailAddress, "ada@gmail.com");

  const forwarded = [
    { subject: "Offsite", text: "The team offsite will take place in Porto during the last week of May." },
    { subject: "Garden", text: "Ada wants to plant tulips along the south fence next spring." },
  ];
  for (const message of forwarded)
    await send(server, { from: "Grace <grace@example.test>", to: "ada@gmail.com", envelope: { from: "ada@gmail.com", to: connected.address }, ...message });

  const pending = await call("gmail_status", { remote: true });
  assert.equal(pending.pendingOnServer, 2);
  assert.equal(pending.inboundEnabled, true);
  const checked = await call("gmail_check_now");
  assert.equal(checked.ok, true);
  assert.equal(checked.fetched, 2);
  const status = await settled(call, "gmail_status");
  assert.equal(status.forwardingActive, true);
  assert.equal(status.processedCount, 2);
  assert.ok(status.memoryCount >= 2, JSON.stringify(status));

  const memories = db.prepare("SELECT text, source_path FROM memories").all();
  assert.ok(memories.some((m) => m.text.includes("Porto")));
  assert.ok(memories.some((m) => m.text.includes("tulips")));
  const notes = [...new Set(memories.map((m) => m.source_path))];
  assert.equal(notes.length, 2);
  for (const note of notes) assert.match(fs.readFileSync(note, "utf8"), /^---\nsource: "gmail:/);

  assert.equal((await call("gmail_check_now")).fetched, 0, "collected mail is gone from the team server");
  assert.equal((await call("gmail_status", { remote: true })).pendingOnServer, 0);
  const leaked = [...logged, ...server.log.lines].join("\n");
  assert.equal(leaked.includes("PRIVATE KEY"), false);
  assert.equal(JSON.stringify(db.prepare("SELECT * FROM connector_state").all()).includes("PRIVATE KEY"), false);

  const gone = await call("gmail_disconnect", { deleteMemories: false });
  assert.equal(gone.ok, true);
  await assert.rejects(send(server, { from: "x@example.test", to: connected.address, subject: "late", text: "late" }),
    (error) => error.responseCode === 550);
});
