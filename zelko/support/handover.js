// Handing a conversation to a person: the chat goes to the team server's
// support endpoint, the same one the contact form posts to, with the address
// the person replies to. Later messages of a handed-over chat follow it there.
import { teamServerRequest } from "../account/team_client.js";

// The endpoint keeps at most this much of a message; a long chat keeps its end.
const MESSAGE_LIMIT = 19_000;

function lastPart(text) {
  return text.length <= MESSAGE_LIMIT ? text : `…${text.slice(text.length - MESSAGE_LIMIT + 1)}`;
}

function transcript(chatId, turns, note) {
  const lines = turns.map((turn) => `${turn.role === "user" ? "User" : "Zuva"}: ${turn.text}`);
  const noted = note ? `\n\nNote from the user: ${note}` : "";
  return lastPart(`Support chat ${chatId}, handed over by the assistant:${noted}\n\n${lines.join("\n\n")}`);
}

// The chat's id names its thread, so the team server counts a chat and its
// follow-ups as one request against the sender's hourly limit.
function post(context, chat, email, message, { appVersion, platform }) {
  return teamServerRequest(context, "POST", "/v1/support", {
    anonymous: true,
    body: { email, requestType: "question", message, appVersion, platform, thread: chat.id },
  });
}

export async function handOver(context, chat, turns, { email, note = "", appVersion = "", platform = "" }) {
  const sent = await post(context, chat, email, transcript(chat.id, turns, note), { appVersion, platform });
  chat.status = "escalated";
  chat.email = email;
  chat.needsEmail = false;
  return sent;
}

export function followUp(context, chat, message, { appVersion = "", platform = "" }) {
  return post(context, chat, chat.email, lastPart(`Follow-up to support chat ${chat.id}:\n\n${message}`), { appVersion, platform });
}
