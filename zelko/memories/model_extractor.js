// Memories drawn by the configured language model: the note goes out with a
// request for a JSON list, and only well-formed entries come back.
import { configuredChatModel } from "../models/config.js";

export const MAX_NOTE_CHARS = 12_000;
const KINDS = new Set(["fact", "preference", "decision", "insight", "goal", "event", "rule", "opinion", "relationship"]);
const TYPES = new Set(["person", "company", "product", "project", "service", "place", "topic", "event", "tool"]);

const SYSTEM =
  "You extract durable memories about the user from one of their notes. Answer only a JSON array. " +
  'Each element: {"text": one self-contained statement, "kind": one of fact, preference, decision, ' +
  'insight, goal, event, rule, opinion, relationship, "entities": [{"name", "type": person, company, ' +
  'product, project, service, place, topic, event or tool}], "confidence": 0 to 1, "importance": 1 to 5}. ' +
  "Answer [] when the note holds nothing worth keeping.";

// The one place that reaches the configured chat model: null when none is
// set up, else a function from a system and a prompt text to the reply text.
export async function configuredChat(context) {
  const model = await configuredChatModel(context);
  return model && { provider: model.provider, ask: (system, prompt) => model.chat({ system, prompt }) };
}

function jsonArray(reply) {
  const start = reply.indexOf("[");
  const end = reply.lastIndexOf("]");
  if (start < 0 || end < start) throw new Error("the model answered no list of memories");
  const value = JSON.parse(reply.slice(start, end + 1));
  if (!Array.isArray(value)) throw new Error("the model answered no list of memories");
  return value;
}

function clamp(value, low, high, otherwise) {
  return typeof value === "number" && Number.isFinite(value) ? Math.min(high, Math.max(low, value)) : otherwise;
}

export function parseModelMemories(reply) {
  let list;
  try {
    list = jsonArray(reply);
  } catch (error) {
    throw new Error(error instanceof SyntaxError ? "the model answered a list that is not JSON" : error.message);
  }
  return list
    .filter((entry) => entry && typeof entry.text === "string" && entry.text.trim() !== "")
    .map((entry) => ({
      text: entry.text.trim().slice(0, 500),
      kind: KINDS.has(entry.kind) ? entry.kind : "fact",
      entities: (Array.isArray(entry.entities) ? entry.entities : [])
        .filter((e) => e && typeof e.name === "string" && e.name.trim() !== "")
        .map((e) => ({ name: e.name.trim(), type: TYPES.has(e.type) ? e.type : "topic" })),
      confidence: clamp(entry.confidence, 0, 1, 0.8),
      importance: Math.round(clamp(entry.importance, 1, 5, 3)),
    }));
}

// The user's rules for the Memory keeper go to the model with the request.
export function modelExtractor(model, rules = []) {
  const system = rules.length ? `${SYSTEM}\nFollow the user's rules for what to remember:\n${rules.map((r) => `- ${r}`).join("\n")}` : SYSTEM;
  return async (note) => {
    const prompt = `Note "${note.title}" (${note.date}):\n\n${note.body.slice(0, MAX_NOTE_CHARS)}`;
    return parseModelMemories(await model.ask(system, prompt));
  };
}
