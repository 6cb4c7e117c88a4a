// Fetching a website's pages within bounds: how many pages, how many bytes a
// page and a whole read may take, and how long a request and a read may
// last; what the site's robots.txt forbids us is never fetched. The bounds
// live here alone; tests shorten them through the context, and replace the
// name lookup through `websiteLookup`.
import http from "node:http";
import https from "node:https";
import { checkedAddress, pinnedLookup } from "./public_web.js";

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

const MAX_REDIRECTS = 5;

// The site a URL belongs to: its host without a leading "www." and its port
// when not the scheme's own, so http to https and a "www." move stay on it.
function siteOf(url) {
  return `${url.hostname.toLowerCase().replace(/^www\./, "")}:${url.port}`;
}

export function sameSite(url, start) {
  return (url.protocol === "http:" || url.protocol === "https:") && siteOf(url) === siteOf(start);
}

// The encoding a page declares: in its content type, by a byte order mark,
// or in a meta tag near its start; UTF-8 when none is declared or known.
export function pageCharset(type, bytes) {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return "utf-8";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  const declared = type.match(/charset\s*=\s*["']?([\w.:-]+)/i)?.[1] ??
    (/html/.test(type) ? bytes.subarray(0, 1024).toString("latin1").match(/<meta[^>]+charset\s*=\s*["']?([\w.:-]+)/i)?.[1] : undefined);
  if (declared) {
    try {
      return new TextDecoder(declared).encoding;
    } catch {
      // An encoding no decoder knows is read as UTF-8.
    }
  }
  return "utf-8";
}

// One GET of `url` to the address `target` that was checked for it, the
// body cut at `limit` bytes. Answers { status, location, type, bytes }.
function request(url, target, limit, timeoutMs) {
  const client = url.protocol === "https:" ? https : http;
  return new Promise((resolve, reject) => {
    const req = client.request(url, {
      method: "GET",
      headers: { "user-agent": USER_AGENT, accept: "text/html, text/plain;q=0.8", "accept-encoding": "identity" },
      lookup: pinnedLookup(target),
      // A fresh connection each time, so no pooled socket outlives the address check made for it.
      agent: false,
      signal: AbortSignal.timeout(timeoutMs),
    }, (res) => {
      const chunks = [];
      let size = 0;
      const done = () => resolve({
        status: res.statusCode,
        location: res.headers.location ?? null,
        type: res.headers["content-type"] ?? "",
        bytes: Buffer.concat(chunks),
      });
      if (res.statusCode >= 300 && res.statusCode < 400) {
        res.resume();
        return done();
      }
      res.on("data", (chunk) => {
        const room = limit - size;
        if (room > 0) chunks.push(chunk.subarray(0, room));
        size += Math.min(chunk.length, Math.max(0, room));
        if (chunk.length >= room) {
          res.destroy();
          done();
        }
      });
      res.on("end", done);
      res.on("error", reject);
    });
    req.on("error", reject);
    req.end();
  });
}

// A fetcher for one read of one site: `page(url)` answers { url, html, text,
// links, title } or { error }, and null once a bound of the read is reached.
// Redirects are followed by hand, on the same site only, and every hop must
// reach the public web unless the user's own address was a private one.
export async function siteFetcher(context, start, { now = Date.now } = {}) {
  const limits = websiteLimits(context);
  const lookup = context.websiteLookup;
  const deadline = now() + limits.readMs;
  let bytesLeft = limits.readBytes;

  async function get(address) {
    let url = new URL(address);
    for (let hop = 0; ; hop += 1) {
      const left = deadline - now();
      if (left <= 0 || bytesLeft <= 0) return null;
      if (!sameSite(url, start) || url.username || url.password) return { refused: "other_site" };
      const target = await checkedAddress(url, start, lookup);
      if (target.refused) return target;
      const got = await request(url, target, Math.min(limits.pageBytes, bytesLeft), Math.min(limits.requestMs, left));
      bytesLeft -= got.bytes.length;
      if (got.status < 300 || got.status >= 400 || got.location === null) return { ...got, url: url.href };
      if (hop === MAX_REDIRECTS) return { refused: "too_many_redirects" };
      try {
        url = new URL(got.location, url);
      } catch {
        return { refused: "bad_redirect" };
      }
      url.hash = "";
    }
  }

  const decoded = (got) => new TextDecoder(pageCharset(got.type, got.bytes)).decode(got.bytes);

  let robots = null;
  try {
    const robotsUrl = new URL("/robots.txt", start).href;
    const got = await get(robotsUrl);
    // The readers of robots.txt and of pages are loaded with the first site read.
    if (got?.status === 200) robots = (await import("robots-parser")).default(robotsUrl, decoded(got));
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
      if (got.refused) return { error: "crawl_error", refused: got.refused };
      if (got.status < 200 || got.status >= 300) return { error: "crawl_error", status: got.status };
      const { type } = got;
      if (!/text\/html|text\/plain|application\/xhtml/.test(type)) return { error: "not_a_page" };
      const finalUrl = got.url;
      const body = decoded(got);
      if (!/html/.test(type)) return { url: finalUrl, text: body.trim(), links: [], title: null };
      const [{ htmlToText }, { parseDocument, DomUtils }] = await Promise.all([import("html-to-text"), import("htmlparser2")]);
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
