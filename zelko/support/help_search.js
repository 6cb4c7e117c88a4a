// The help texts that ship with the server, searched with the notes search:
// by meaning when an embedding model is set up, else by word similarity.
import fs from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { searchServerTexts } from "../notes/index.js";

export const HELP_FOLDER = fileURLToPath(new URL("./help/", import.meta.url)).replace(/\/$/, "");

const PASSAGES = 3;

const wordsOf = (text) => new Set(text.toLowerCase().match(/[a-z0-9]{3,}/g) ?? []);

// The paragraph of a help text that shares the most words with the question;
// the first one when none shares any.
export function bestParagraph(text, question) {
  const paragraphs = text.split(/\n\s*\n/).map((p) => p.trim()).filter((p) => p !== "" && !p.startsWith("#"));
  const asked = wordsOf(question);
  let best = paragraphs[0] ?? "";
  let bestScore = 0;
  for (const paragraph of paragraphs) {
    const score = [...wordsOf(paragraph)].filter((word) => asked.has(word)).length;
    if (score > bestScore) [best, bestScore] = [paragraph, score];
  }
  return best;
}

// The best-matching help texts: { title, doc, passage, text }, best first.
export async function helpPassages(question, context, folder = HELP_FOLDER) {
  const found = await searchServerTexts({ q: question, root: folder, limit: PASSAGES }, context);
  return Promise.all(
    found.results.map(async (result) => {
      const text = await fs.readFile(result.path, "utf8");
      return { title: result.title, doc: result.rel, passage: bestParagraph(text, question), text };
    }),
  );
}
