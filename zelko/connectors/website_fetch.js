// Fetching a website's pages within bounds: how many pages, how many bytes a
// page and a whole read may take, and how long a request and a read may
// last; what the site's robots.txt forbids us is never fetched. The bounds
// live here alone; tests shorten them through the context.
import { htmlToText } from "html-to-text";
import { parseDocument, DomUtils } from "htmlparser2";
import robotsParser from "robots-parser";

export const WEBSITE_LIMITS = {
  maxPages: 25,
  pageBytes: 1_000_000,
  readBytes: 10_000_000,
  requestMs: 15_000,
  readMs: 120_000,
};
export const USER_AGENT = "TavroBot/1.0 (+reads the sites its user added)";

export function websiteLimits(context) {
  return { ...WEBSITE_LIMITS, ...context.websiteLimits };
}

// The address as a web address, a scheme added when the user typed none;
// null when it is not one.
export function siteAddress(text) {
  if (typeof text !== "string" || text.trim() === "") return null;
  const typed = text.trim();
  let url;
  try {
    url = new URL(/^[a-z][a-z0-9+.-]*:\/\//i.test(typed) ? typed : `https://${typed}`);
  } catch {
    return null;
  }
  if ((url.protocol !== "http:" && url.protocol !== "https:") || url.hostname === "" || url.username || url.password)
    return null;
  url.hash = "";
  return url;
}

// The body as text, cut at `limit` bytes; null when the budget is spent.
async function readLimited(response, limit) {
  const reader = response.body.getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    const room = limit - size;
    chunks.push(value.subarray(0, Math.max(0, room)));
    size += Math.min(value.length, Math.max(0, room));
    if (value.length >= room) {
      await reader.cancel();
      break;
    }
  }
  return Buffer.concat(chunks).toString("utf8");
}

// A fetcher for one read of one site: `page(url)` answers { url, html, text,
// links, title } or { error }, and null once a bound of the read is reached.
export async function siteFetcher(context, start, { now = Date.now } = {}) {
  const limits = websiteLimits(context);
  const fetchFn = context.fetch ?? fetch;
  const deadline = now() + limits.readMs;
  let bytesLeft = limits.readBytes;

  async function get(url) {
    const left = deadline - now();
    if (left <= 0 || bytesLeft <= 0) return null;
    const response = await fetchFn(url, {
      headers: { "user-agent": USER_AGENT, accept: "text/html, text/plain;q=0.8" },
      redirect: "follow",
      signal: AbortSignal.timeout(Math.min(limits.requestMs, left)),
    });
    const body = response.body ? await readLimited(response, Math.min(limits.pageBytes, bytesLeft)) : "";
    bytesLeft -= Buffer.byteLength(body);
    return { response, body };
  }

  let robots = null;
  try {
    const robotsUrl = new URL("/robots.txt", start).href;
    const got = await get(robotsUrl);
    if (got?.response.ok) robots = robotsParser(robotsUrl, got.body);
  } catch {
    // A site without a readable robots.txt forbids nothing.
  }

  return {
    allowed: (url) => robots === null || robots.isAllowed(url, USER_AGENT) !== false,
    async page(url) {
      let got;
      try {
        got = await get(url);
      } catch {
        return { error: "crawl_error" };
      }
      if (got === null) return null;
      const { response, body } = got;
      if (!response.ok) return { error: "crawl_error", status: response.status };
      const type = response.headers.get("content-type") ?? "";
      if (!/text\/html|text\/plain|application\/xhtml/.test(type)) return { error: "not_a_page" };
      const finalUrl = response.url || url;
      if (!/html/.test(type)) return { url: finalUrl, text: body.trim(), links: [], title: null };
      const document = parseDocument(body);
      const links = DomUtils.findAll((node) => node.name === "a" && typeof node.attribs?.href === "string", document.children)
        .map((node) => node.attribs.href);
      const titleNode = DomUtils.findOne((node) => node.name === "title", document.children);
      const title = titleNode ? DomUtils.textContent(titleNode).trim() : null;
      const text = htmlToText(body, {
        wordwrap: false,
        selectors: [
          { selector: "a", options: { ignoreHref: true } },
          { selector: "img", format: "skip" },
          { selector: "nav", format: "skip" },
          { selector: "script", format: "skip" },
          { selector: "style", format: "skip" },
        ],
      }).trim();
      return { url: finalUrl, text, links, title: title || null };
    },
  };
}
