// Writes an accepted suggestion (title, summary or tags) into a note's front
// matter, leaving every other line of it and the body as they were.

export type Enhancement = { kind: "title" | "summary"; value: string } | { kind: "tags"; value: string[] };

type Split = { has: boolean; lines: string[]; body: string };

export function splitFrontMatter(text: string): Split {
  const open = text.startsWith("---\r\n") ? 5 : text.startsWith("---\n") ? 4 : 0;
  if (open === 0) return { has: false, lines: [], body: text };
  const close = text.indexOf("\n---", open - 1);
  if (close < 0) return { has: false, lines: [], body: text };
  const inner = text.slice(open, close).replace(/\r$/, "");
  const lineEnd = text.indexOf("\n", close + 4);
  return {
    has: true,
    lines: inner === "" ? [] : inner.split(/\r?\n/),
    body: lineEnd < 0 ? "" : text.slice(lineEnd + 1),
  };
}

// Values holding ":" or "#" would otherwise be read back as YAML structure or a comment.
export function frontMatterValue(value: string): string {
  return /[:#]/.test(value) ? JSON.stringify(value) : value;
}

const unquote = (item: string) => item.trim().replace(/^["']/, "").replace(/["']$/, "");

function setKey(lines: string[], key: string, value: string): string[] {
  const line = `${key}: ${frontMatterValue(value)}`;
  const at = lines.findIndex((l) => l.toLowerCase().startsWith(`${key}:`));
  return at < 0 ? [...lines, line] : lines.map((l, i) => (i === at ? line : l));
}

function mergeTags(lines: string[], tags: string[]): string[] {
  const at = lines.findIndex((l) => l.toLowerCase().startsWith("tags:"));
  const existing: string[] = [];
  let end = at + 1;
  if (at >= 0) {
    const inline = lines[at].slice(5).trim();
    if (inline !== "") {
      existing.push(...inline.replace(/[[\]]/g, "").split(",").map(unquote).filter((t) => t !== ""));
    } else {
      for (; end < lines.length; end += 1) {
        const item = /^\s*-\s+(.*)$/.exec(lines[end]);
        if (!item) break;
        const tag = unquote(item[1]);
        if (tag !== "") existing.push(tag);
      }
    }
  }
  const all = [...existing, ...tags.filter((t, i) => t !== "" && !existing.includes(t) && tags.indexOf(t) === i)];
  const line = `tags: [${all.join(", ")}]`;
  return at < 0 ? [...lines, line] : [...lines.slice(0, at), line, ...lines.slice(end)];
}

export function applyEnhancement(text: string, change: Enhancement): string {
  const split = splitFrontMatter(text);
  const lines = change.kind === "tags" ? mergeTags(split.lines, change.value) : setKey(split.lines, change.kind, change.value);
  const head = `---\n${lines.map((l) => `${l}\n`).join("")}---\n`;
  return split.has ? head + split.body : `${head}\n${text}`;
}
