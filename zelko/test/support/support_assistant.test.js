// The support assistant: answers from the shipped help texts, with or
// without a model, and the hand-over of a chat to the team server, which
// mails it to the support staff.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as handlers, ASK_FOR_EMAIL, FOLLOWED_UP, HANDED_OVER } from "../../support/index.js";
import { checkedRoutes } from "../helpers.js";
import { NOTHING_FOUND } from "../../support/assistant.js";
import { bestParagraph } from "../../support/help_search.js";
import { setSetting } from "../../core/settings.js";
import { TEAM_SERVER_SETTING } from "../../account/team_client.js";
import { startFakeModel } from "../fake_model_server.js";
import { modelsContext } from "../models/fakes.js";
import { accountContext, teamServer } from "../account/team_server.js";

// Held to each route's contract, as the server dispatches them.
const routes = checkedRoutes(handlers);

const sent = { appVersion: "1.4.0", platform: "other" };

function useModel(context, settings) {
  fs.mkdirSync(context.dataDir, { recursive: true });
  fs.writeFileSync(path.join(context.dataDir, "local-models.json"), JSON.stringify(settings));
}

test("without a model a question is answered with the best-matching help passages and their sources", async (t) => {
  const context = modelsContext(t);
  assert.deepEqual(await routes.support_chat_status({}, context), { ok: true, enabled: true });
  const answer = await routes.support_chat({ message: "How do I connect Claude Desktop?", ...sent }, context);
  assert.equal(answer.ok, true);
  assert.equal(answer.sources[0].doc, "connect-ai-apps.md");
  assert.equal(answer.sources[0].title, "Connecting Claude Desktop and other AI apps");
  assert.match(answer.reply, /^Here is what the help says:\n\nConnecting Claude Desktop and other AI apps: /);
  assert.deepEqual([answer.status, answer.needsEmail, answer.escalated, typeof answer.chatId], ["open", false, false, "string"]);

  const next = await routes.support_chat({ message: "Can Tavro read my Notion pages?", chatId: answer.chatId, ...sent }, context);
  assert.equal(next.chatId, answer.chatId, "the chat goes on under its id");
  assert.equal(next.sources[0].doc, "sources-and-connectors.md");

  const lost = await routes.support_chat({ message: "zzqx", ...sent }, context);
  assert.deepEqual([lost.reply, lost.sources], [NOTHING_FOUND, []]);
});

test("with a model the reply is the model's, written from the help texts and the chat so far", async (t) => {
  const model = await startFakeModel({ reply: "  Open Settings and press Connect.  " });
  t.after(model.close);
  const context = modelsContext(t);
  useModel(context, { chatProvider: "ollama", chatModel: "llama3", ollamaHost: model.url });
  const first = await routes.support_chat({ message: "How do I connect Claude Desktop?", ...sent }, context);
  const second = await routes.support_chat({ message: "And Codex?", chatId: first.chatId, ...sent }, context);
  assert.equal(first.reply, "Open Settings and press Connect.");
  assert.equal(first.sources[0].doc, "connect-ai-apps.md");
  const asked = model.requests.at(-1).body.messages.map((m) => m.content).join("\n");
  assert.match(asked, /Claude Desktop, Claude Code, Codex, Cursor and Grok can each be connected/);
  assert.match(asked, /Conversation so far:\nUser: How do I connect Claude Desktop\?\nZuva: Open Settings and press Connect\.\n\nUser: And Codex\?$/);
  assert.equal(second.ok, true);
});

test("a model that fails or answers nothing leaves the help passages as the answer", async (t) => {
  for (const options of [{ status: 500 }, { reply: "   " }]) {
    const model = await startFakeModel(options);
    t.after(model.close);
    const context = modelsContext(t);
    useModel(context, { chatProvider: "ollama", chatModel: "llama3", ollamaHost: model.url });
    const answer = await routes.support_chat({ message: "Is there a newer version?", ...sent }, context);
    assert.equal(model.requests.length, 1);
    assert.match(answer.reply, /^Here is what the help says:\n\nUpdates and versions: /);
  }
});

test("a question answered from the help is handed over with the chat and reaches the support staff", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  const asked = await routes.support_chat({ message: "How do I connect Claude Desktop?", ...sent }, context);
  assert.equal(asked.sources[0].doc, "connect-ai-apps.md");

  const handed = await routes.support_chat_escalate({ chatId: asked.chatId, email: "ada@example.test", note: "Still stuck", ...sent }, context);
  assert.deepEqual(handed, { ok: true, reply: HANDED_OVER, chatId: asked.chatId, status: "escalated" });
  const text = await mail.take("support@tavro.test", /([\s\S]*Version: 1\.4\.0[\s\S]*)/);
  assert.match(text, new RegExp(`Support chat ${asked.chatId}, handed over by the assistant:`));
  assert.match(text, /Note from the user: Still stuck/);
  assert.match(text, /User: How do I connect Claude Desktop\?\n\nZuva: Here is what the help says/);
  assert.equal(mail.messages.at(-1).replyTo, "ada@example.test");

  const later = await routes.support_chat({ message: "It works now, thanks", chatId: asked.chatId, ...sent }, context);
  assert.deepEqual([later.reply, later.status, later.sources], [FOLLOWED_UP, "escalated", []]);
  assert.match(await mail.take("support@tavro.test", /(Follow-up to support chat \S+:\n\nIt works now, thanks)/), /It works now/);
});

test("a chat longer than the support endpoint keeps is handed over with its latest part", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  const long = `${"word ".repeat(5000)}the very end`;
  const asked = await routes.support_chat({ message: long, ...sent }, context);
  const handed = await routes.support_chat_escalate({ chatId: asked.chatId, email: "ada@example.test" }, context);
  assert.equal(handed.ok, true);
  const text = await mail.take("support@tavro.test", /(…[\s\S]*)/);
  assert.match(text, /the very end/);
  assert.ok(text.length < 20_000);
});

test("asking for a person makes the assistant ask for an address, and the address hands the chat over", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  const asked = await routes.support_chat({ message: "Can I talk to a person?", ...sent }, context);
  assert.deepEqual([asked.reply, asked.needsEmail, asked.status, asked.escalated], [ASK_FOR_EMAIL, true, "open", false]);
  const given = await routes.support_chat({ message: "bo@example.test", chatId: asked.chatId, ...sent }, context);
  assert.deepEqual([given.reply, given.needsEmail, given.status, given.escalated], [HANDED_OVER, false, "escalated", true]);
  assert.match(await mail.take("support@tavro.test", /(User: Can I talk to a person\?)/), /person/);
  assert.equal(mail.messages.at(-1).replyTo, "bo@example.test");
});

test("only an explicit request for a person asks for an address, and a message that is none clears the request", async (t) => {
  const context = modelsContext(t);
  const table = [
    ["How do I set up a background agent?", false],
    ["Is the memory keeper human-readable?", false],
    ["Which agent reads my notes?", false],
    ["Can I talk to a person?", true],
    ["I want to speak with a real human", true],
    ["human please", true],
    ["Please contact support for me", true],
  ];
  for (const [message, asks] of table) {
    const answered = await routes.support_chat({ message, ...sent }, context);
    assert.deepEqual([answered.reply === ASK_FOR_EMAIL, answered.needsEmail], [asks, asks], message);
  }
  const asked = await routes.support_chat({ message: "Can I talk to a person?", ...sent }, context);
  const moved = await routes.support_chat({ message: "Actually, how do I connect Claude Desktop?", chatId: asked.chatId, ...sent }, context);
  assert.deepEqual([moved.needsEmail, moved.sources[0]?.doc], [false, "connect-ai-apps.md"]);
  const later = await routes.support_chat({ message: "bo@example.test", chatId: asked.chatId, ...sent }, context);
  assert.deepEqual([later.escalated, later.needsEmail], [false, false], "an address sent later is no hand-over");
});

test("without an AI engine model the bots' default model answers, asked for Markdown", async (t) => {
  const model = await startFakeModel({ reply: "Press **Connect** in Settings." });
  t.after(model.close);
  const context = modelsContext(t);
  setSetting(context.db, "bots.ai.servers", [{ id: "srv-office", name: "Office", origin: model.url, kind: "ollama", keyless: true }]);
  setSetting(context.db, "bots.ai", { mode: "open_model", preset: "srv-office", model: "llama3" });
  const answer = await routes.support_chat({ message: "How do I connect Claude Desktop?", ...sent }, context);
  assert.equal(answer.reply, "Press **Connect** in Settings.");
  assert.equal(model.requests.at(-1).body.model, "llama3");
  assert.match(model.requests.at(-1).body.messages[0].content, /Write in Markdown/);
});

test("failures of the hand-over and unreadable messages are route errors with a sentence", async (t) => {
  const context = modelsContext(t);
  const cases = [
    [() => routes.support_chat({ ...sent }, context), /message is required/],
    [() => routes.support_chat({ message: "   " }, context), /message must not be empty/],
    [() => routes.support_chat({ message: 5 }, context), /bad_request: message must be string/],
    [() => routes.support_chat_escalate({ chatId: "gone", email: "a@example.test" }, context), /not known here any more/],
  ];
  for (const [call, error] of cases) await assert.rejects(call, error);

  const chat = await routes.support_chat({ message: "Is there a newer version?" }, context);
  await assert.rejects(routes.support_chat_escalate({ chatId: chat.chatId, email: "nobody" }, context), /An email address is needed/);
  await assert.rejects(routes.support_chat_escalate({ chatId: chat.chatId, email: "a@example.test" }, context), /No team server is set up/);
  setSetting(context.db, TEAM_SERVER_SETTING, "http://127.0.0.1:1");
  await assert.rejects(routes.support_chat_escalate({ chatId: chat.chatId, email: "a@example.test" }, context), /could not be reached/);
  const still = await routes.support_chat({ message: "Is there a newer version?", chatId: chat.chatId }, context);
  assert.equal(still.status, "open", "a failed hand-over leaves the chat with the assistant");
});

test("the passage shown from a help text is its paragraph that shares most words with the question", () => {
  const text = "# Title\n\nFirst about updates.\n\nConnect Claude Desktop with Connect.\n\n  \n\nClaude again here.";
  assert.equal(bestParagraph(text, "How do I connect Claude Desktop?"), "Connect Claude Desktop with Connect.");
  assert.equal(bestParagraph(text, "zzz"), "First about updates.");
  assert.equal(bestParagraph("# Only a heading", "x"), "");
});
