// The help texts that ship with the server, searched with the notes search:
// by meaning when an embedding model is set up, else by word similarity.
import fs from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { routes as notes } from "../notes/index.js";

export const HELP_FOLDER = fileURLToPath(new URL("./help/", import.meta.url)).replace(/\/$/, "");

const PASSAGES = 3;

// The best-matching help texts: { title, doc, snippet, text }, best first.
export async function helpPassages(question, context, folder = HELP_FOLDER) {
  const found = await notes.search_semantic({ q: question, root: folder, limit: PASSAGES }, context);
  return Promise.all(
    found.results.map(async (result) => ({
      title: result.title,
      doc: result.rel,
      snippet: result.snippet,
      text: await fs.readFile(result.path, "utf8"),
    })),
  );
}
