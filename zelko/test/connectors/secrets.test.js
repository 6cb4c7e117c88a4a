// A planted app password, given to every connector route, reaches no log line, no output of the process and no answer.
import assert from "node:assert/strict";
import { test } from "node:test";
import { SERVER_SETTING } from "../../connectors/gmail_imap.js";
import { routes } from "../../connectors/index.js";
import { setSetting } from "../../core/settings.js";
import { connectorContext, fakeWebsite, html } from "./fakes.js";
import { fakeImap, message } from "./fake_imap.js";

const SECRET = "qwertyuiopasdfgh";

test("a planted secret is in no log after every connector route", async (t) => {
  const imap = await fakeImap(t, { user: "ada@example.test", password: SECRET, mailboxes: {
    INBOX: [message({ from: "g@example.test", to: "ada@example.test", subject: "Hello", date: new Date().toUTCString(),
      body: "A short note about the garden party on Sunday afternoon." })] } });
  const site = await fakeWebsite(t, { "/": html("Home", "<p>Acme sells garden tools to small farms in Yorkshire.</p>") });
  const { context, logged } = connectorContext(t);
  setSetting(context.db, SERVER_SETTING, { host: "127.0.0.1", port: imap.port, secure: false });
  const written = [];
  const original = { out: process.stdout.write, err: process.stderr.write };
  process.stdout.write = function (chunk, ...rest) {
    written.push(String(chunk));
    return original.out.call(this, chunk, ...rest);
  };
  process.stderr.write = function (chunk, ...rest) {
    written.push(String(chunk));
    return original.err.call(this, chunk, ...rest);
  };
  const answers = [];
  try {
    const planted = { email: "ada@example.test", appPassword: SECRET, url: site.url, siteId: null, relation: "mine",
      relationKind: "own", deleteMemories: true };
    for (const route of Object.keys(routes)) answers.push(await routes[route](planted, context));
    answers.push(await routes.gmail_imap_connect({ email: "ada@example.test", appPassword: "wrongwrongwrongw" }, context));
    for (const route of Object.keys(routes)) answers.push(await routes[route](planted, context));
    answers.push(await routes.gmail_imap_check_now({}, context));
  } finally {
    process.stdout.write = original.out;
    process.stderr.write = original.err;
  }
  assert.equal(JSON.stringify(answers).includes(SECRET), false);
  assert.equal(written.join("").includes(SECRET), false);
  assert.equal(logged.join("\n").includes(SECRET), false);
  assert.ok(imap.lines.some((line) => line.includes(SECRET)), "the password did reach the mail server");
});
