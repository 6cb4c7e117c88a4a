// The support assistant behind the help dialog: whether it answers, one
// message to it, and the hand-over of a conversation to a person.
import fs from "node:fs/promises";
import { addTurn, findChat, openChat, saveChat, turnsOf } from "./chats.js";
import { composeReply } from "./assistant.js";
import { followUp, handOver } from "./handover.js";
import { HELP_FOLDER, helpPassages } from "./help_search.js";
import { readSession } from "../account/session.js";
import { configuredTeamServer, NotSignedIn, TeamServerError, teamServerRequest } from "../account/team_client.js";

export { migrations } from "./migrations.js";

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/;
// Only an explicit request for a person hands the chat over: words such as
// "agent" or "human" also occur in questions about Tavro itself ("How do I
// set up a background agent?").
const ASKS_FOR_PERSON = new RegExp(
  [
    "\\b(talk|speak|chat|write) (to|with) (a |an |some )?(real |actual |live )?(person|human|someone|somebody|people|the team|support|your team|a support agent|an agent|staff)\\b",
    "\\b(a|an) (real|actual|live) (person|human|agent)\\b",
    "\\b(contact|reach) (a person|a human|support|the team|your team|someone)\\b",
    "\\b(need|want|get me|connect me (to|with)|pass (this|me|it) to) (a |an )?(person|human|human agent|support agent)\\b",
    "^\\s*(a )?(human|person|agent|support agent|human agent)( please)?[.!?]*\\s*$",
  ].join("|"),
  "i",
);

export const HANDED_OVER = "Done. I've passed this to the team with our chat, and a person will reply by email.";
export const ASK_FOR_EMAIL = "Sure. Which email address should the team reply to?";
export const FOLLOWED_UP = "Added to your conversation with the team. A person will reply by email.";

function textParam(params, key, { required = false } = {}) {
  const value = params?.[key];
  if (value === undefined || value === null) {
    if (required) throw new Error(`${key} is required`);
    return "";
  }
  if (typeof value !== "string") throw new Error(`${key} must be text`);
  return value.trim();
}

function addressOf(text) {
  return EMAIL.test(text) ? text : null;
}

function answer(chat, reply, { sources = [], escalated = false } = {}) {
  return { ok: true, reply, chatId: chat.id, status: chat.status, needsEmail: chat.needsEmail, sources, escalated };
}

async function helpShipped(folder = HELP_FOLDER) {
  try {
    return (await fs.readdir(folder)).some((name) => name.endsWith(".md"));
  } catch {
    return false;
  }
}

// What the assistant says to one message of an open chat.
async function reply(context, chat, message, turns, sent) {
  const address = chat.needsEmail ? addressOf(message) : null;
  if (address) {
    await handOver(context, chat, turns, { ...sent, email: address });
    return answer(chat, HANDED_OVER, { escalated: true });
  }
  // A message that is no address answers the question it asks; the request
  // for an address is dropped until a person is asked for again.
  chat.needsEmail = false;
  if (ASKS_FOR_PERSON.test(message)) {
    if (chat.email) {
      await handOver(context, chat, turns, { ...sent, email: chat.email });
      return answer(chat, HANDED_OVER, { escalated: true });
    }
    chat.needsEmail = true;
    return answer(chat, ASK_FOR_EMAIL);
  }
  const passages = await helpPassages(message, context);
  const { reply: text } = await composeReply(message, passages, turns.slice(0, -1), context);
  return answer(chat, text, { sources: passages.map(({ title, doc }) => ({ title, doc })) });
}

async function supportChat(params, context) {
  const message = textParam(params, "message", { required: true });
  if (message === "") throw new Error("message must not be empty");
  const sent = { appVersion: textParam(params, "appVersion"), platform: textParam(params, "platform") };
  const { db } = context;
  const chat = findChat(db, params.chatId) ?? openChat(db, Date.now());
  const given = addressOf(textParam(params, "email"));
  if (given) chat.email = given;
  addTurn(db, chat.id, "user", message, Date.now());
  let answered;
  if (chat.status === "escalated") {
    await followUp(context, chat, message, sent);
    answered = answer(chat, FOLLOWED_UP);
  } else {
    answered = await reply(context, chat, message, turnsOf(db, chat.id), sent);
  }
  addTurn(db, chat.id, "zuva", answered.reply, Date.now());
  saveChat(db, chat, Date.now());
  return answered;
}

async function supportChatEscalate(params, context) {
  const { db } = context;
  const chat = findChat(db, textParam(params, "chatId", { required: true }));
  if (!chat) throw new Error("That conversation is not known here any more. Write to the team instead.");
  const email = addressOf(textParam(params, "email")) ?? chat.email;
  if (!email) throw new Error("An email address is needed so a person can reply.");
  const sent = { note: textParam(params, "note"), appVersion: textParam(params, "appVersion"), platform: textParam(params, "platform") };
  await handOver(context, chat, turnsOf(db, chat.id), { ...sent, email });
  addTurn(db, chat.id, "zuva", HANDED_OVER, Date.now());
  saveChat(db, chat, Date.now());
  return { ok: true, reply: HANDED_OVER, chatId: chat.id, status: chat.status };
}

const FORM_KEYS = ["email", "requestType", "message", "appVersion", "platform", "images"];

// The contact form goes to the team server of the settings, as the chat's
// hand-over does. A sender signed in there sends their session along, so the
// staff see the address as the account's proven one.
// The program hands the form over as the route's parameters, as it does the chat's.
async function supportSubmit(given, context) {
  if (!given || typeof given !== "object" || Array.isArray(given)) throw new Error("the form must be an object");
  const body = Object.fromEntries(FORM_KEYS.filter((key) => given[key] !== undefined).map((key) => [key, given[key]]));
  try {
    const base = configuredTeamServer(context);
    const session = await readSession(context);
    const send = (anonymous) => teamServerRequest(context, "POST", "/v1/support", { body, anonymous });
    // A session the team server has ended still lets the message through, unvouched.
    const sent = await send(session?.baseUrl !== base).catch((error) => {
      if (error instanceof NotSignedIn) return send(true);
      throw error;
    });
    return { ok: true, id: sent.id };
  } catch (error) {
    if (error instanceof TeamServerError) return { ok: false, error: error.message };
    throw error;
  }
}

export const routes = {
  support_submit: supportSubmit,
  support_chat_status: async () => ({ ok: true, enabled: await helpShipped() }),
  support_chat: supportChat,
  support_chat_escalate: supportChatEscalate,
};
