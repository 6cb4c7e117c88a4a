// Highlighting for the read-only code views: the code editor's language data
// finds the language, its parser reads the code once, and the highlighted
// lines are kept for the next view of the same code.
import type { LanguageDescription } from "@codemirror/language";

export type Token = [text: string, cls: string];
export type HighlightedLines = Token[][];

export const HIGHLIGHT_LIMIT = 200_000;
const CACHE_LIMIT = 60;

const ALIASES: Record<string, string> = {
  js: "JavaScript", jsx: "JSX", ts: "TypeScript", tsx: "TSX", py: "Python", rb: "Ruby", rs: "Rust",
  kt: "Kotlin", cs: "C#", cpp: "C++", sh: "shell", bash: "shell", zsh: "shell", yml: "yaml", md: "markdown",
  html: "html", htm: "html", json: "json", jsonl: "json",
};

type Kit = {
  languages: readonly LanguageDescription[];
  find: (lang: string | null, filename: string | null) => LanguageDescription | null;
  highlight: (code: string, support: Awaited<ReturnType<LanguageDescription["load"]>>) => HighlightedLines;
};

let kit: Promise<Kit> | null = null;
const cache = new Map<string, HighlightedLines | null>();

async function loadKit(): Promise<Kit> {
  const [{ languages }, { LanguageDescription: Description }, { classHighlighter, highlightTree }] = await Promise.all([
    import("@codemirror/language-data"),
    import("@codemirror/language"),
    import("@lezer/highlight"),
  ]);
  const find = (lang: string | null, filename: string | null) => {
    const name = lang ? ALIASES[lang.toLowerCase()] ?? lang : null;
    return (name ? Description.matchLanguageName(languages, name, true) : null)
      ?? (filename ? Description.matchFilename(languages, filename) : null);
  };
  const highlight: Kit["highlight"] = (code, support) => {
    const tree = support.language.parser.parse(code);
    const lines: HighlightedLines = [[]];
    const push = (text: string, cls: string) => {
      const parts = text.split("\n");
      parts.forEach((part, i) => {
        if (i > 0) lines.push([]);
        if (part) lines[lines.length - 1].push([part, cls]);
      });
    };
    let at = 0;
    highlightTree(tree, classHighlighter, (from, to, classes) => {
      if (from > at) push(code.slice(at, from), "");
      push(code.slice(from, to), classes);
      at = to;
    });
    if (at < code.length) push(code.slice(at), "");
    return lines;
  };
  return { languages, find, highlight };
}

const keyOf = (code: string, lang: string | null, filename: string | null) =>
  JSON.stringify([lang, filename, code.length, code.slice(0, 200), code.slice(-200)]);

/** The code's lines as highlighted tokens, or null when no language is found or it is too long. */
export async function highlightCode(code: string, lang: string | null, filename: string | null): Promise<HighlightedLines | null> {
  if (!code || code.length > HIGHLIGHT_LIMIT || (!lang && !filename)) return null;
  const key = keyOf(code, lang, filename);
  if (cache.has(key)) return cache.get(key) ?? null;
  kit ??= loadKit();
  let lines: HighlightedLines | null = null;
  try {
    const k = await kit;
    const description = k.find(lang, filename);
    if (description) lines = k.highlight(code, await description.load());
  } catch {
    kit = null;
    return null;
  }
  if (cache.size > CACHE_LIMIT) cache.clear();
  cache.set(key, lines);
  return lines;
}
