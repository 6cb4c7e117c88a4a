// Gmail over IMAP against a small local IMAP server: connecting reads the
// mail into notes and memories, a wrong app password is told apart from
// other failures, a check reads only new mail, and the app password stays in
// the key store alone.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { autoReadDue } from "../../connectors/auto_read.js";
import { KEY_ACCOUNT, MAIL_CHECK_MS, MESSAGE_BYTES, SERVER_SETTING } from "../../connectors/gmail_imap.js";
import { READERS } from "../../connectors/index.js";
import { setSetting } from "../../core/settings.js";
import { connectorContext } from "./fakes.js";
import { fakeImap, message } from "./fake_imap.js";

const EMAIL = "ada@example.test";
const PASSWORD = "abcdefghijklmnop";

function recent(daysAgo) {
  return new Date(Date.now() - daysAgo * 86_400_000).toUTCString();
}

function inbox() {
  return [
    message({ from: "Grace <grace@example.test>", to: EMAIL, subject: "Board meeting", date: recent(3),
      body: "We decided to move the board meeting to Thursday afternoon in Leeds." }),
    message({ from: "Linus <linus@example.test>", to: EMAIL, subject: "Kernel trip", date: recent(2),
      body: "Linus plans to visit the Helsinki office during the first week of March." }),
  ];
}

async function gmail(t, { mailboxes = { INBOX: inbox() }, specialUse = {}, extra = {} } = {}) {
  const imap = await fakeImap(t, { user: EMAIL, password: PASSWORD, mailboxes, specialUse });
  const connector = connectorContext(t, extra);
  setSetting(connector.db, SERVER_SETTING, { host: "127.0.0.1", port: imap.port, secure: false });
  return { imap, ...connector };
}

async function readDone(call) {
  for (;;) {
    const status = await call("gmail_imap_status");
    if (!status.syncing) return status;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

function everyFileUnder(folder) {
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder, { recursive: true }).map((name) => path.join(folder, name))
    .filter((file) => fs.statSync(file).isFile());
}

test("connecting Gmail over IMAP reads two messages into notes and memories", async (t) => {
  const { call, db, dataDir, keyring, logged } = await gmail(t);
  assert.deepEqual(await call("gmail_imap_connect", { email: EMAIL, appPassword: "abcd efgh ijkl mnop" }), { ok: true });
  const status = await readDone(call);
  assert.equal(status.connected, true);
  assert.equal(status.email, EMAIL);
  assert.equal(status.processedCount, 2);
  assert.ok(status.memoryCount >= 2, JSON.stringify(status));
  assert.equal(status.lastError, null);

  const memories = db.prepare("SELECT text, source_path FROM memories").all();
  assert.ok(memories.some((m) => m.text.includes("board meeting to Thursday")));
  assert.ok(memories.some((m) => m.text.includes("Helsinki office")));
  const notes = [...new Set(memories.map((m) => m.source_path))];
  assert.equal(notes.length, 2);
  for (const note of notes) {
    assert.match(note, /memory-files\/Sources\/Gmail\/\d{4}-\d{2}-\d{2} /);
    assert.match(fs.readFileSync(note, "utf8"), /^---\nsource: "gmail:/);
  }

  assert.equal(keyring.secrets.get(KEY_ACCOUNT), PASSWORD);
  for (const file of everyFileUnder(dataDir)) {
    if (file.endsWith("zelko.db-wal") || file.endsWith("zelko.db-shm")) continue;
    assert.equal(fs.readFileSync(file).includes(PASSWORD), false, file);
  }
  const rows = JSON.stringify(db.prepare("SELECT * FROM connector_state").all()) +
    JSON.stringify(db.prepare("SELECT * FROM settings").all());
  assert.equal(rows.includes(PASSWORD), false);
  assert.equal(JSON.stringify(status).includes(PASSWORD), false);
  assert.equal(logged.join("\n").includes(PASSWORD), false);
});

test("a wrong app password, and the other refusals, come back as the page's codes and save nothing", async (t) => {
  const { call, imap, keyring } = await gmail(t);
  const cases = [
    [{ email: EMAIL, appPassword: "zyxwvutsrqponmlk" }, "auth_failed"],
    [{ email: "not an address", appPassword: PASSWORD }, "bad_email"],
    [{ email: EMAIL, appPassword: "" }, "app_password_required"],
    [{ email: EMAIL, appPassword: "my-own-password1" }, "not_app_password"],
  ];
  for (const [params, error] of cases) assert.deepEqual(await call("gmail_imap_connect", params), { ok: false, error });
  assert.equal(imap.logins(), 1, "only a well-formed password is tried");
  assert.equal(keyring.secrets.size, 0);
  assert.equal((await call("gmail_imap_status")).connected, false);

  setSetting((await gmail(t)).db, SERVER_SETTING, {});
  const nobody = connectorContext(t);
  setSetting(nobody.db, SERVER_SETTING, { host: "127.0.0.1", port: 9, secure: false });
  assert.deepEqual(await nobody.call("gmail_imap_connect", { email: EMAIL, appPassword: PASSWORD }),
    { ok: false, error: "unreachable" });
});

test("a check reads only the mail that came since, and a second check while one runs is refused", async (t) => {
  const mailboxes = { INBOX: inbox() };
  const { call } = await gmail(t, { mailboxes });
  await call("gmail_imap_connect", { email: EMAIL, appPassword: PASSWORD });
  await readDone(call);
  mailboxes.INBOX.push(message({ from: "Grace <grace@example.test>", to: EMAIL, subject: "Budget", date: recent(1),
    body: "The travel budget for the spring conference is three thousand pounds." }));
  mailboxes["[Gmail]/Sent Mail"] = [message({ from: EMAIL, to: "grace@example.test", subject: "Re: Budget",
    date: recent(1), body: "Thank you, I will book the train tickets to the conference tomorrow." })];

  const first = call("gmail_imap_check_now");
  assert.deepEqual(await call("gmail_imap_check_now"), { ok: false, error: "already_syncing" });
  const checked = await first;
  assert.equal(checked.ok, true);
  assert.equal(checked.fetched, 2);
  const status = await call("gmail_imap_status");
  assert.equal(status.processedCount, 4);
  assert.equal(status.stats.sentRead, 1);
  // Nothing goes to the inbox and nothing waits for the model: no member says otherwise.
  for (const member of ["inboxCandidates", "waitingForAi"]) assert.equal(member in checked || member in status.stats, false, member);
});

test("disconnecting forgets the password and keeps or deletes the memories; a refused one says why", async (t) => {
  for (const deleteMemories of [false, true]) {
    const { call, db, keyring } = await gmail(t);
    assert.deepEqual(await call("gmail_imap_disconnect", { deleteMemories }), { ok: false, error: "not_connected" });
    await call("gmail_imap_connect", { email: EMAIL, appPassword: PASSWORD });
    const reading = call("gmail_imap_check_now");
    assert.deepEqual(await call("gmail_imap_disconnect", { deleteMemories }), { ok: false, error: "already_syncing" });
    await reading;
    await readDone(call);
    const before = db.prepare("SELECT count(*) AS n FROM memories").get().n;

    const answer = await call("gmail_imap_disconnect", { deleteMemories });
    assert.equal(answer.ok, true);
    assert.equal(answer.memoriesDeleted, deleteMemories ? before : 0);
    assert.equal(db.prepare("SELECT count(*) AS n FROM memories").get().n, deleteMemories ? 0 : before);
    assert.equal(keyring.secrets.has(KEY_ACCOUNT), false);
    const status = await call("gmail_imap_status");
    assert.equal(status.connected, false);
    assert.equal(status.email, null);
  }
});

test("a read whose password was taken from the key store stops and waits for the user", async (t) => {
  const { call, keyring } = await gmail(t);
  await call("gmail_imap_connect", { email: EMAIL, appPassword: PASSWORD });
  await readDone(call);
  keyring.secrets.delete(KEY_ACCOUNT);
  assert.deepEqual(await call("gmail_imap_check_now"), { ok: false, error: "password_missing" });
  const status = await call("gmail_imap_status");
  assert.equal(status.needsUser, true);
  assert.equal(status.lastError, "password_missing");
});

test("new mail is looked for by itself a quarter of an hour after the last look", async (t) => {
  const mailboxes = { INBOX: inbox() };
  const { call, context } = await gmail(t, { mailboxes });
  const connected = Date.now();
  await call("gmail_imap_connect", { email: EMAIL, appPassword: PASSWORD });
  await readDone(call);
  assert.deepEqual(autoReadDue(context, READERS, connected + 60_000), []);
  mailboxes.INBOX.push(message({ from: "Grace <grace@example.test>", to: EMAIL, subject: "Lunch", date: recent(0),
    body: "Grace suggests lunch at the Italian place near the station on Friday." }));
  assert.deepEqual(autoReadDue(context, READERS, connected + 2 * MAIL_CHECK_MS), ["gmail_imap"]);
  assert.equal((await readDone(call)).processedCount, 3);
});

test("sent mail is found by its special-use flag, whatever the folder is called", async (t) => {
  const mailboxes = {
    INBOX: inbox(),
    "[Gmail]/Skickat 2": [message({ from: EMAIL, to: "grace@example.test", subject: "Re: Board", date: recent(1),
      body: "I will bring the printed quarterly figures to the board meeting on Thursday." })],
  };
  const { call, db } = await gmail(t, { mailboxes, specialUse: { "[Gmail]/Skickat 2": "\\Sent" } });
  await call("gmail_imap_connect", { email: EMAIL, appPassword: PASSWORD });
  const status = await readDone(call);
  assert.equal(status.stats.sentRead, 1);
  const texts = db.prepare("SELECT text FROM memories").all().map((m) => m.text).join("\n");
  assert.ok(texts.includes("printed quarterly figures"), texts);
});

test("a large message is read only up to its bound, and new UIDVALIDITY reads nothing twice", async (t) => {
  const big = message({ from: "Grace <grace@example.test>", to: EMAIL, subject: "Photos", date: recent(1), id: "photos@example.test",
    body: `The team photos from the Leeds offsite are attached below.\r\n\r\n${"QUJD".repeat(MESSAGE_BYTES / 2)}` });
  const mailboxes = { INBOX: [...inbox().map((raw, n) => raw.replace("MIME-Version", `Message-ID: <m${n}@example.test>\r\nMIME-Version`)), big] };
  const { call, db, imap } = await gmail(t, { mailboxes });
  await call("gmail_imap_connect", { email: EMAIL, appPassword: PASSWORD });
  const first = await readDone(call);
  assert.equal(first.processedCount, 3);
  const sent = imap.fetched.filter(([, , bytes]) => bytes !== "id").map(([, , bytes]) => bytes);
  assert.ok(Math.max(...sent) <= MESSAGE_BYTES, `at most ${MESSAGE_BYTES} bytes of a message`);
  const before = db.prepare("SELECT count(*) AS n FROM memories").get().n;

  imap.renumber();
  imap.fetched.length = 0;
  const again = await call("gmail_imap_check_now");
  assert.equal(again.ok, true);
  assert.equal(again.fetched, 0);
  assert.deepEqual(imap.fetched.map(([, , bytes]) => bytes), ["id", "id", "id"], "only the message ids were asked for");
  assert.equal(db.prepare("SELECT count(*) AS n FROM memories").get().n, before);
  assert.equal((await call("gmail_imap_status")).processedCount, 3);
});
