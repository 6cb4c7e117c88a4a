// The small-jobs model chosen under Small jobs writes thread titles and the
// one-line summaries of routine replies that the daily report lists; "off",
// or no linked plan, leaves them to the plain rules.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { writeAiSettings } from "../../../bots/models/ai_settings.js";
import { composeDailyReport } from "../../../bots/routines/daily_report.js";
import { getRun } from "../../../bots/engine/runs_store.js";
import { getMessage } from "../../../bots/threads/messages.js";
import { threadSummaries } from "../../../bots/threads/views.js";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";
import { eventually } from "../../helpers.js";

const LONG_REPLY = "Sales rose four percent this week, led by the north stores. Returns fell. Stock of the blue mugs runs out on Friday.";

// Claude Code installed and signed in, answering every prompt through `answer`.
function withClaude(fixture, answer) {
  const prompts = [];
  fixture.context.home = fixture.home;
  fixture.context.programs = { find: (name) => (name === "claude" ? "/usr/bin/claude" : null), running: () => false, start: () => {} };
  fixture.context.commands = {
    run: async (file, args, { input }) => {
      if (args[0] === "--version") return { code: 0, stdout: "2.1.4 (Claude Code)\n", stderr: "" };
      prompts.push({ args, prompt: input });
      return { code: 0, stdout: JSON.stringify({ result: answer(input) }), stderr: "" };
    },
  };
  const signedIn = path.join(fixture.home, ".claude/.credentials.json");
  fs.mkdirSync(path.dirname(signedIn), { recursive: true });
  fs.writeFileSync(signedIn, "{}");
  return prompts;
}

async function chatAndRoutine(t, setting, mode = null) {
  const model = await startStreamModel([{ text: ["Flat white, as always."] }, { text: [LONG_REPLY] }]);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  const prompts = withClaude(fixture, (prompt) => (prompt.startsWith("Write a title") ? '"Usual coffee order"' : "Sales rose four percent; blue mugs run out Friday."));
  if (setting) await fixture.call("bots_chore_set", { setting });
  if (mode) writeAiSettings(fixture.db, { mode });
  const { bot } = await fixture.call("bots_ensure_standard");
  const sent = await fixture.call("bots_send", { id: bot.id, text: "Hey, can you tell me my usual coffee order please?" });
  await follow(fixture.call, sent.run.id);
  const { job } = await fixture.call("bots_job_save", { job: { bot_id: bot.id, name: "Sales", what: "Sum up the week's sales", schedule: { rrule: "FREQ=DAILY;BYHOUR=9" } } });
  const { run } = await fixture.call("bots_job_run_now", { id: job.id });
  await follow(fixture.call, run.id);
  return { ...fixture, prompts, bot };
}

const titlesOf = (db, botId) => threadSummaries(db, botId).map((thread) => thread.title);

test("with a linked plan the small model titles threads and sums up routine replies for the daily report", async (t) => {
  for (const setting of [null, "claude_code:haiku"]) {
    await t.test(setting ?? "auto", async (t) => {
      const { db, prompts, bot } = await chatAndRoutine(t, setting);
      assert.ok(await eventually(() => prompts.length === 3), "a title for each thread and one summary");
      assert.ok(prompts.every(({ args }) => args.includes("haiku")));
      assert.ok(await eventually(() => titlesOf(db, bot.id).includes("Usual coffee order")), JSON.stringify(titlesOf(db, bot.id)));
      // The summary is stored once the tool's run has been cleaned up, after its prompt was seen.
      const summed = /- Sales \(.+\): Sales rose four percent; blue mugs run out Friday\./;
      assert.ok(await eventually(() => summed.test(composeDailyReport(db, Date.now()).text)), composeDailyReport(db, Date.now()).text);
    });
  }
});

test("small jobs switched off, or left to open models, keep the plain title and the reply's first line, and call no plan", async (t) => {
  for (const [setting, mode] of [["off", null], ["auto", "open_model"]]) {
    await t.test(`${setting} ${mode ?? ""}`, async (t) => {
      const { db, prompts, bot } = await chatAndRoutine(t, setting, mode);
      await new Promise((resolve) => setTimeout(resolve, 100));
      assert.deepEqual(prompts, []);
      assert.ok(titlesOf(db, bot.id).includes("My usual coffee order please"), JSON.stringify(titlesOf(db, bot.id)));
      assert.match(composeDailyReport(db, Date.now()).text, /- Sales \(.+\): Sales rose four percent this week/);
    });
  }
});

const LONG_ANSWER = `Here is the full audit of the shop.\n\n${"Each aisle was counted twice and the numbers match the till. ".repeat(25)}`;

async function oneReply(t, setting, answer) {
  const model = await startStreamModel([{ text: [answer] }]);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  const prompts = withClaude(fixture, (prompt) => (prompt.startsWith("Write a brief") ? "The counts match the till." : "Shop audit"));
  await fixture.call("bots_chore_set", { setting });
  const { bot } = await fixture.call("bots_ensure_standard");
  const sent = await fixture.call("bots_send", { id: bot.id, text: "Audit the shop" });
  await follow(fixture.call, sent.run.id);
  const system = model.requests[0].body.messages.find((m) => m.role === "system").content;
  const replyId = getRun(fixture.db, sent.run.id).reply_message_id;
  const reply = () => getMessage(fixture.db, replyId);
  return { prompts, system, reply };
}

test("a long reply gets its brief from the small model, and the bot is not asked to write one", async (t) => {
  const { prompts, system, reply } = await oneReply(t, "auto", LONG_ANSWER);
  assert.ok(await eventually(() => reply().data.brief === "The counts match the till."), JSON.stringify(reply().data));
  assert.equal(reply().text, LONG_ANSWER);
  assert.ok(prompts.some(({ prompt }) => prompt.startsWith("Write a brief") && prompt.includes("Each aisle was counted")));
  assert.doesNotMatch(system, /\[\[details\]\]/);
});

test("with small jobs off the bot writes its own brief, kept apart from the details, and no plan is called", async (t) => {
  const { prompts, system, reply } = await oneReply(t, "off", `All counts match.\n[[details]]\n${LONG_ANSWER}`);
  assert.match(system, /then a line holding only \[\[details\]\]/);
  assert.equal(reply().data.brief, "All counts match.");
  assert.equal(reply().text, LONG_ANSWER.trim());
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.deepEqual(prompts, []);
});

test("a short reply gets no brief", async (t) => {
  const { prompts, reply } = await oneReply(t, "auto", "Flat white, as always.");
  await eventually(() => prompts.length > 0);
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.equal(reply().data.brief, undefined);
  assert.ok(prompts.every(({ prompt }) => !prompt.startsWith("Write a brief")));
});
