// The text steps of note rendering, kept apart from React so each can be
// checked on its own: front matter, wiki links, the URL filter and what a
// rendered link points at.

export function dropFrontMatter(source: string): string {
  if (!source.startsWith("---")) return source;
  const close = /\r?\n---/.exec(source.slice(3));
  if (!close) return source;
  const closeStart = 3 + close.index + close[0].length;
  const lineEnd = source.slice(closeStart).search(/[\r\n]/);
  if (lineEnd < 0) return "";
  return source.slice(closeStart + lineEnd).replace(/^[\r\n]+/, "");
}

export const WIKI_SCHEME = "wiki:";

// Fenced blocks (also one left open to the end) and inline code spans come
// first at any position, so a "[[" inside code is passed over with it: in a
// shell block "if [[ -f x ]]" is a test, not a link.
const CODE_OR_WIKI_LINK = /```[\s\S]*?(?:```|$)|~~~[\s\S]*?(?:~~~|$)|`[^`\n]*`|\[\[([^\]\r\n]+?)\]\]/g;

export function rewriteWikiLinks(text: string): string {
  return text.replace(CODE_OR_WIKI_LINK, (whole, inside: string | undefined) => {
    if (inside === undefined) return whole;
    const [target, label] = inside.split("|");
    const shown = (label ?? target).trim();
    const page = target.split("#")[0].trim();
    return `[${shown}](${WIKI_SCHEME}${percentEncoded(page)})`;
  });
}

// encodeURIComponent leaves "(" and ")" as they are, and an unbalanced one
// would end the Markdown link's address early.
function percentEncoded(text: string): string {
  return encodeURIComponent(text).replace(/[!'()*]/g, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`);
}

export function noteSourceForRendering(source: string): string {
  return rewriteWikiLinks(dropFrontMatter(source));
}

// Browsers drop tabs and line breaks inside a URL and trim control characters
// and spaces around it before they read its scheme, so "java&#9;script:" in
// a note is still a script URL; the check reads the URL the same way.
function asBrowserReadsIt(url: string): string {
  return url.replace(/[\t\n\r]/g, "").replace(/^[\u0000-\u0020]+/, "");
}

export function filterUrl(url: string): string {
  const seen = asBrowserReadsIt(url).toLowerCase();
  if (seen.startsWith("javascript:") || seen.startsWith("vbscript:")) return "";
  if (seen.startsWith("data:") && !seen.startsWith("data:image/")) return "";
  return url;
}

export type LinkTarget =
  | { kind: "external" }
  | { kind: "note"; target: string }
  | { kind: "unresolved"; target: string };

export type ResolveNote = (target: string) => string | null | undefined;

function decoded(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function resolved(target: string, resolveNote: ResolveNote): LinkTarget {
  const path = resolveNote(target);
  return path ? { kind: "note", target: path } : { kind: "unresolved", target };
}

export function classifyLink(url: string | undefined, resolveNote?: ResolveNote): LinkTarget {
  if (!url) return { kind: "external" };
  if (url.startsWith(WIKI_SCHEME)) {
    const target = decoded(url.slice(WIKI_SCHEME.length));
    return resolveNote ? resolved(target, resolveNote) : { kind: "note", target };
  }
  if (url.startsWith("#") || url.startsWith("//") || /^[A-Za-z][A-Za-z0-9+.-]*:/.test(url)) return { kind: "external" };
  const target = decoded(url);
  return resolveNote ? resolved(target, resolveNote) : { kind: "unresolved", target };
}

export function noteFolder(notePath: string): string {
  const cut = Math.max(notePath.lastIndexOf("/"), notePath.lastIndexOf("\\"));
  return cut < 0 ? notePath : notePath.slice(0, cut);
}

export function isDirectImageUrl(src: string): boolean {
  return /^(https?|data|blob):/i.test(src);
}

export function imageLookupPath(src: string): string {
  return decoded(src.split("#")[0]);
}
