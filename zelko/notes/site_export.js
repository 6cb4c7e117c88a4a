// export_site: a notes folder as a static website, one page per note with
// wiki links turned into links between the pages, and an index page.
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { checkPathAllowed } from "./path_scope.js";
import { writeFileAtomic } from "../core/atomic_file.js";
import { collectNotePaths } from "./note_walk.js";
import { MAX_NOTES } from "./note_rules.js";

const WIKI_LINK = /\[\[([^\]|#\n]+)(?:#[^\]|\n]*)?(?:\|([^\]\n]+))?\]\]/g;

function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function pageOf(relativeNote) {
  return relativeNote.replace(/\.(md|markdown|mdx)$/i, ".html");
}

function hrefFrom(fromPage, toPage) {
  const relative = path.relative(path.dirname(fromPage), toPage).split(path.sep).join("/");
  return relative.split("/").map(encodeURIComponent).join("/");
}

function titleOf(text, relativeNote) {
  const heading = /^#\s+(.+)$/m.exec(text);
  return heading ? heading[1].trim() : path.basename(relativeNote).replace(/\.(md|markdown|mdx)$/i, "");
}

function layout(title, body, stylesheet) {
  return `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title>
<link rel="stylesheet" href="${stylesheet}">
</head>
<body>
<main>
${body}
</main>
</body>
</html>
`;
}

const STYLE = `body{font:16px/1.6 system-ui,sans-serif;margin:0;color:#1d1d1f}
main{max-width:46rem;margin:2rem auto;padding:0 1rem}
pre{overflow:auto;background:#f4f4f5;padding:.75rem}
nav{margin-bottom:1.5rem}
`;

// Links by the note's file name without extension, compared case-blind.
function linkTable(pages) {
  const byName = new Map();
  for (const page of pages) {
    const key = path.basename(page.note).replace(/\.(md|markdown|mdx)$/i, "").toLowerCase();
    if (!byName.has(key)) byName.set(key, page.page);
  }
  return byName;
}

function renderNote(markdown, text, page, byName) {
  const withLinks = text.replace(WIKI_LINK, (_whole, target, alias) => {
    const label = (alias ?? target).trim();
    const to = byName.get(path.basename(target.trim()).toLowerCase());
    if (!to) return label;
    return `[${label.replace(/[[\]\\]/g, "\\$&")}](${hrefFrom(page, to)})`;
  });
  return markdown.render(withLinks);
}

export const routes = {
  export_site: (params, context) => {
    const root = checkPathAllowed(params?.root, context);
    const out =
      params?.out === undefined || params.out === null
        ? path.join(context.dataDir, "site-export", path.basename(root) || "notes")
        : checkPathAllowed(params.out, context);
    if (!fs.statSync(root, { throwIfNoEntry: false })?.isDirectory()) throw new Error("The notes folder does not exist.");
    const notes = collectNotePaths(root, { dataDir: context.dataDir, home: context.home });
    const truncated = notes.length >= MAX_NOTES;
    const pages = notes
      .filter((note) => !path.resolve(note).startsWith(path.resolve(out) + path.sep))
      .map((note) => {
        const relative = path.relative(root, note);
        const text = fs.readFileSync(note, "utf8");
        return { note: relative, page: pageOf(relative), text, title: titleOf(text, relative) };
      })
      .sort((a, b) => a.page.localeCompare(b.page));
    const byName = linkTable(pages);
    // Raw HTML in notes is shown as text: an exported page runs no script.
    // Loaded with the first export, not at every start.
    const MarkdownIt = createRequire(import.meta.url)("markdown-it");
    const markdown = new MarkdownIt({ html: false, linkify: true });
    fs.mkdirSync(out, { recursive: true });
    writeFileAtomic(path.join(out, "style.css"), STYLE);
    for (const page of pages) {
      const target = path.join(out, page.page);
      fs.mkdirSync(path.dirname(target), { recursive: true });
      const home = hrefFrom(page.page, "index.html");
      const body = `<nav><a href="${home}">All notes</a></nav>\n${renderNote(markdown, page.text, page.page, byName)}`;
      writeFileAtomic(target, layout(page.title, body, hrefFrom(page.page, "style.css")));
    }
    const items = pages
      .map((page) => `<li><a href="${hrefFrom("index.html", page.page)}">${escapeHtml(page.title)}</a></li>`)
      .join("\n");
    const title = path.basename(root) || "Notes";
    writeFileAtomic(
      path.join(out, "index.html"),
      layout(title, `<h1>${escapeHtml(title)}</h1>\n<ul>\n${items}\n</ul>`, "style.css"),
    );
    const answer = { ok: true, out, index: path.join(out, "index.html"), pages: pages.length };
    return truncated ? { ...answer, truncated } : answer;
  },
};
