// note_enhance, ask: the configured chat model suggests a title, tags or a
// summary for one note, and answers questions from the notes that match
// them best. With no model set up both say so instead of inventing a reply.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { configuredChatModel, noModelText } from "../models/config.js";
import { checkPathAllowed } from "./path_scope.js";
import { collectNotePaths } from "./note_walk.js";

export const MAX_NOTE_CHARS = 12_000;
export const ASK_SOURCES = 5;
const EXCERPT_CHARS = 2_000;

const PROMPTS = {
  title: "Suggest one short title for the note below. Answer with the title alone, no quotes.",
  tags: "Suggest up to six short topic tags for the note below. Answer with the tags alone, separated by commas.",
  summary: "Summarise the note below in two or three sentences. Answer with the summary alone.",
};

export function parseSuggestion(kind, reply) {
  if (kind === "title") return { title: reply.split("\n")[0].trim().replace(/^["'#\s]+|["'\s]+$/g, "") };
  if (kind === "tags") {
    const tags = reply
      .split(/[,\n]/)
      .map((tag) => tag.trim().replace(/^[-*#\s]+/, "").toLowerCase())
      .filter((tag, i, all) => tag !== "" && all.indexOf(tag) === i);
    return { tags: tags.slice(0, 6) };
  }
  return { summary: reply };
}

function words(text) {
  return text.toLowerCase().match(/[\p{L}\p{N}]{3,}/gu) ?? [];
}

// Notes ranked by how often they hold the question's words, among the notes
// the walk finds: the home folder stands for the confirmed memory scope, and
// hidden notes are never read.
// `keep` (path, text) leaves out notes the asker may not see.
export function bestNotes(root, question, { dataDir, home, limit = ASK_SOURCES, keep = () => true }) {
  const terms = [...new Set(words(question))];
  if (terms.length === 0) return [];
  const scored = [];
  for (const note of collectNotePaths(root, { dataDir, home })) {
    let text;
    try {
      text = fs.readFileSync(note, "utf8");
    } catch {
      continue;
    }
    const counts = new Map();
    for (const word of words(text)) counts.set(word, (counts.get(word) ?? 0) + 1);
    const score = terms.reduce((sum, term) => sum + Math.min(counts.get(term) ?? 0, 5), 0);
    if (score > 0 && keep(note, text)) scored.push({ path: note, text, score });
  }
  scored.sort((a, b) => b.score - a.score || a.path.localeCompare(b.path));
  return scored.slice(0, limit).map(({ path: notePath, text }) => ({
    path: notePath,
    title: /^#\s+(.+)$/m.exec(text)?.[1].trim() ?? path.basename(notePath).replace(/\.(md|markdown|mdx)$/i, ""),
    text,
  }));
}

// The model's answer from the given notes alone, citing them by number.
export async function answerFromNotes(model, question, notes) {
  const excerpts = notes
    .map((note, i) => `[${i + 1}] ${note.title}\n${note.text.slice(0, EXCERPT_CHARS)}`)
    .join("\n\n");
  const answer = await model.chat({
    system:
      "Answer the question from the numbered notes alone. When they do not hold the answer, say so. Cite notes by their numbers.",
    prompt: `Notes:\n\n${excerpts}\n\nQuestion: ${question}`,
  });
  return {
    empty: false,
    answer,
    sources: notes.map(({ path: notePath, title }) => ({ path: notePath, title })),
    model: model.model,
  };
}

export const routes = {
  note_enhance: async (params, context) => {
    const kind = params?.kind;
    const model = await configuredChatModel(context);
    if (!model) return { available: false, kind, error: await noModelText(context) };
    if (!PROMPTS[kind]) return { available: false, kind, error: `Unknown suggestion kind: ${kind}` };
    const text = typeof params?.text === "string" ? params.text.slice(0, MAX_NOTE_CHARS) : "";
    const reply = await model.chat({ system: PROMPTS[kind], prompt: text });
    return { available: true, kind, model: model.model, ...parseSuggestion(kind, reply) };
  },

  ask: async (params, context) => {
    const model = await configuredChatModel(context);
    if (!model) return { empty: true, answer: await noModelText(context), sources: [], unavailable: true };
    const question = typeof params?.question === "string" ? params.question.trim() : "";
    if (question === "") return { empty: true, answer: "Ask a question about your notes.", sources: [] };
    const root =
      params?.root === undefined || params.root === null
        ? (context.home ?? os.homedir())
        : checkPathAllowed(params.root, context);
    const notes = bestNotes(root, question, { dataDir: context.dataDir, home: context.home ?? os.homedir() });
    if (notes.length === 0) return { empty: true, answer: "None of your notes speak to this question.", sources: [] };
    return answerFromNotes(model, question, notes);
  },
};