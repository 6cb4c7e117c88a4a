// The Notion HTTP API as the Notion connector uses it: the pages an
// integration token was shared with, and each page's text from its blocks.
// The token goes only into the request's header; failures are codes that
// never quote the token.
import { getSetting } from "../core/settings.js";

export const API_SETTING = "connectors.notionApi";
const DEFAULT_API = "https://api.notion.com/v1";
const VERSION = "2022-06-28";
const REQUEST_TIMEOUT_MS = 30_000;
export const MAX_PAGES = 2_000;
const MAX_BLOCKS = 1_000;
const MAX_DEPTH = 3;

export class NotionError extends Error {
  constructor(code) {
    super(`Notion: ${code}`);
    this.code = code;
  }
}

async function notionFetch(db, token, path, body) {
  const base = getSetting(db, API_SETTING) ?? DEFAULT_API;
  let response;
  try {
    response = await fetch(`${base}${path}`, {
      method: body === undefined ? "GET" : "POST",
      headers: { authorization: `Bearer ${token}`, "notion-version": VERSION, "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
    });
  } catch {
    throw new NotionError("unreachable");
  }
  if (response.status === 401) throw new NotionError("invalid_token");
  if (response.status === 429) throw new NotionError("rate_limited");
  if (!response.ok) throw new NotionError(response.status === 404 ? "not_found" : "unreachable");
  return response.json();
}

// Answers when the token is taken by Notion; throws NotionError otherwise.
export async function checkToken(db, token) {
  await notionFetch(db, token, "/users/me");
}

const plain = (parts) => (Array.isArray(parts) ? parts.map((part) => part?.plain_text ?? "").join("") : "");

export function pageTitle(page) {
  const title = Object.values(page.properties ?? {}).find((property) => property?.type === "title");
  return plain(title?.title).trim() || "Untitled";
}

// The pages shared with the integration, most recently edited first.
export async function sharedPages(db, token) {
  const pages = [];
  let cursor;
  do {
    const answer = await notionFetch(db, token, "/search", {
      filter: { property: "object", value: "page" },
      sort: { direction: "descending", timestamp: "last_edited_time" },
      page_size: 100,
      ...(cursor ? { start_cursor: cursor } : {}),
    });
    pages.push(...(answer.results ?? []).filter((page) => page?.object === "page" && !page.archived));
    cursor = answer.has_more ? answer.next_cursor : null;
  } while (cursor && pages.length < MAX_PAGES);
  return pages.slice(0, MAX_PAGES);
}

function blockLine(block) {
  const content = block[block.type];
  const text = plain(content?.rich_text).trim();
  if (text === "") return null;
  switch (block.type) {
    case "heading_1": return `# ${text}`;
    case "heading_2": return `## ${text}`;
    case "heading_3": return `### ${text}`;
    case "bulleted_list_item": case "toggle": return `- ${text}`;
    case "numbered_list_item": return `1. ${text}`;
    case "to_do": return `- [${content.checked ? "x" : " "}] ${text}`;
    case "quote": case "callout": return `> ${text}`;
    default: return text;
  }
}

// The page's text as Markdown lines, nested blocks included a few levels deep.
export async function pageText(db, token, pageId) {
  const lines = [];
  let blocks = 0;
  const walk = async (id, depth) => {
    let cursor;
    do {
      const query = new URLSearchParams({ page_size: "100", ...(cursor ? { start_cursor: cursor } : {}) });
      const answer = await notionFetch(db, token, `/blocks/${encodeURIComponent(id)}/children?${query}`);
      for (const block of answer.results ?? []) {
        if (++blocks > MAX_BLOCKS) return;
        const line = blockLine(block);
        if (line !== null) lines.push(`${"  ".repeat(depth)}${line}`);
        if (block.has_children && depth < MAX_DEPTH && block.type !== "child_page") await walk(block.id, depth + 1);
      }
      cursor = answer.has_more ? answer.next_cursor : null;
    } while (cursor);
  };
  await walk(pageId, 0);
  return lines.join("\n");
}
