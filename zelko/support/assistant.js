// How the assistant answers one message: through the AI engine's chat model,
// else the bots' default model, given the best-matching help texts and the
// conversation so far; without a model, or when the model fails, with those
// passages themselves. It never reads the user's notes or memories.
import { botChatModel } from "../bots/models/model.js";
import { chat } from "../models/client.js";
import { configuredChatModel } from "../models/config.js";

const SYSTEM = [
  "You are Zuva, the support assistant of the desktop program Tavro.",
  "Answer the user's last message only from the help texts given, briefly and plainly.",
  "If the help texts do not answer it, say so and offer to pass the chat to a person with the button Talk to a person.",
  "Never invent settings, buttons or features.",
  "Write in Markdown: short paragraphs, lists for steps, bold for the names of buttons and settings.",
].join(" ");

const HISTORY_TURNS = 8;
const MODEL_TIMEOUT_MS = 40_000;

export const NOTHING_FOUND =
  "I couldn't find this in the help. Press Talk to a person and I'll pass our chat to the team.";

function prompt(question, passages, history) {
  const help = passages.map((p) => `## ${p.title} (${p.doc})\n\n${p.text.trim()}`).join("\n\n");
  const earlier = history
    .slice(-HISTORY_TURNS)
    .map((turn) => `${turn.role === "user" ? "User" : "Zuva"}: ${turn.text}`)
    .join("\n");
  return `Help texts:\n\n${help}\n\n${earlier ? `Conversation so far:\n${earlier}\n\n` : ""}User: ${question}`;
}

function fromPassages(passages) {
  if (passages.length === 0) return NOTHING_FOUND;
  const lines = passages.map((p) => `${p.title}: ${p.passage}`);
  return `Here is what the help says:\n\n${lines.join("\n\n")}`;
}

// The AI engine's model, else the bots' default for all bots (which may be
// a provider or server of the bots' settings alone), else null.
async function assistantModel(context) {
  const engine = await configuredChatModel(context);
  if (engine) return engine;
  const config = await botChatModel(context).catch(() => null);
  return config && { provider: config.provider, model: config.model, chat: (turn) => chat(config, turn) };
}

// { reply, model } where model names the model that wrote it, null for the passages.
export async function composeReply(question, passages, history, context) {
  const model = passages.length > 0 ? await assistantModel(context) : null;
  if (model) {
    try {
      const reply = (await model.chat({ system: SYSTEM, prompt: prompt(question, passages, history), timeoutMs: MODEL_TIMEOUT_MS })).trim();
      if (reply !== "") return { reply, model: model.model };
    } catch (error) {
      context.log?.(`support assistant: the model failed, answering with the help passages (${error?.message ?? error})`);
    }
  }
  return { reply: fromPassages(passages), model: null };
}
