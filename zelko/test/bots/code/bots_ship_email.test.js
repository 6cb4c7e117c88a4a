import { test } from "node:test";
import assert from "node:assert/strict";
import { SMTPServer } from "smtp-server";
import { setSetting } from "../../../core/settings.js";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

// An SMTP server on 127.0.0.1 that keeps every message it is given.
async function startCatcher(t) {
  const caught = [];
  const server = new SMTPServer({
    disabledCommands: ["STARTTLS", "AUTH"],
    logger: false,
    onData(stream, session, done) {
      let raw = "";
      stream.setEncoding("utf8");
      stream.on("data", (chunk) => (raw += chunk));
      stream.on("end", () => {
        caught.push({ from: session.envelope.mailFrom.address, to: session.envelope.rcptTo.map((r) => r.address), raw });
        done();
      });
    },
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { port: server.server.address().port, caught };
}

async function draftingBot(t, port) {
  const model = await startStreamModel([
    {
      tools: [
        {
          name: "draft_email",
          arguments: { to: ["ana@example.com"], subject: "Numbers", body: "Here are last week's numbers." },
        },
      ],
    },
    { text: ["The e-mail is ready for you."] },
  ]);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  setSetting(fixture.db, "bots.smtp", { host: "127.0.0.1", port, from: "me@example.com" });
  const { bot } = await fixture.call("bots_ensure_standard");
  const sent = await fixture.call("bots_send", { id: bot.id, text: "Mail Ana the numbers" });
  await follow(fixture.call, sent.run.id);
  return { ...fixture, bot };
}

test("a prepared e-mail waits in ship until the user sends it, then reaches the SMTP server once", async (t) => {
  const catcher = await startCatcher(t);
  const { call, bot } = await draftingBot(t, catcher.port);

  const { emails } = await call("bots_ship", { id: bot.id });
  assert.equal(emails.length, 1);
  const [email] = emails;
  assert.deepEqual(
    { ...email, message_id: undefined, run_id: undefined },
    {
      message_id: undefined,
      run_id: undefined,
      reply: false,
      from: "me@example.com",
      to: ["ana@example.com"],
      cc: [],
      subject: "Numbers",
      body: "Here are last week's numbers.",
    },
  );
  assert.deepEqual(catcher.caught, [], "nothing goes out without the user's OK");

  const answer = await call("bots_email", {
    message_id: email.message_id,
    action: "send",
    email: { to: "ana@example.com; ben@example.com", subject: "Last week's numbers" },
  });
  assert.equal(answer.message.data.email.status, "sent");
  assert.equal(answer.message.data.email.edited, true);
  assert.equal(catcher.caught.length, 1);
  assert.deepEqual(catcher.caught[0].to, ["ana@example.com", "ben@example.com"]);
  assert.equal(catcher.caught[0].from, "me@example.com");
  assert.match(catcher.caught[0].raw, /Subject: Last week's numbers/);
  assert.match(catcher.caught[0].raw, /Here are last week's numbers\./);

  assert.deepEqual((await call("bots_ship", { id: bot.id })).emails, []);
  await assert.rejects(call("bots_email", { message_id: email.message_id, action: "send" }), {
    message: "email_not_pending",
  });
  assert.equal(catcher.caught.length, 1);
});

test("a send that fails leaves the draft waiting; a discarded draft never goes out", async (t) => {
  const catcher = await startCatcher(t);
  const { call, bot, db } = await draftingBot(t, catcher.port);
  // Nothing listens on port 1.
  setSetting(db, "bots.smtp", { host: "127.0.0.1", port: 1, from: "me@example.com" });
  const [email] = (await call("bots_ship", { id: bot.id })).emails;
  await assert.rejects(call("bots_email", { message_id: email.message_id, action: "send" }));
  assert.equal((await call("bots_ship", { id: bot.id })).emails.length, 1, "still waiting after the failure");

  await call("bots_email", { message_id: email.message_id, action: "discard" });
  assert.deepEqual((await call("bots_ship", { id: bot.id })).emails, []);
  await assert.rejects(call("bots_email", { message_id: email.message_id, action: "send" }), {
    message: "email_not_pending",
  });
  setSetting(db, "bots.smtp", { host: "127.0.0.1", port: catcher.port, from: "me@example.com" });
  await assert.rejects(call("bots_email", { message_id: email.message_id, action: "send" }), {
    message: "email_not_pending",
  });
  assert.deepEqual(catcher.caught, []);
});
