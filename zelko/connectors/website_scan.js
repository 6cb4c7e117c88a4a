// One read of one site: the pages reachable from its address on the same
// site, breadth first, within the read's bounds, leaving out what robots.txt
// forbids and pages that say nothing about the business (blog posts, legal
// pages, jobs). A page whose text has not changed since the last read is not
// read again.
import { sameSite, siteFetcher, websiteLimits } from "./website_fetch.js";

const NOT_USEFUL = /\/(blog|news|posts?|articles?|privacy|terms|legal|cookies?|careers|jobs|login|signin|sign-in|cart|checkout)(\/|$)/i;
const NOT_PAGES = /\.(png|jpe?g|gif|svg|webp|ico|pdf|zip|gz|mp[34]|mov|css|js|json|xml|woff2?|ttf)$/i;

export function pageKey(siteId, url) {
  return `${siteId} ${url}`;
}

function normalised(href, base) {
  let url;
  try {
    url = new URL(href, base);
  } catch {
    return null;
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") return null;
  url.hash = "";
  return url;
}

// Reads the site with `reader` (items.js); `progress(done, total)` tells how
// far it got. Answers the scan's counts and its pages, or { error }.
export async function scanSite(context, site, reader, { progress = () => {}, maxPages = null, force = false } = {}) {
  const start = new URL(site.url);
  const limits = websiteLimits(context);
  const budget = Number.isInteger(maxPages) && maxPages > 0 ? Math.min(maxPages, limits.maxPages) : limits.maxPages;
  const fetcher = await siteFetcher(context, start);
  const queue = [start];
  const seen = new Set([start.href]);
  const pages = [];
  let skipped = 0;
  let inserted = 0;
  let carried = 0;
  let unchanged = 0;
  let brandName = null;
  while (queue.length > 0 && pages.length < budget) {
    const url = queue.shift();
    if (!fetcher.allowed(url.href)) continue;
    progress(pages.length, Math.min(budget, pages.length + queue.length + 1));
    const page = await fetcher.page(url.href);
    if (page === null) break;
    if (page.error) {
      if (pages.length === 0 && url === start) return { error: "crawl_error" };
      continue;
    }
    if (url === start && page.title) brandName = page.title.split(/\s[|–—-]\s/)[0].trim() || null;
    for (const href of page.links) {
      const next = normalised(href, page.url);
      if (!next || !sameSite(next, start) || seen.has(next.href)) continue;
      seen.add(next.href);
      if (NOT_PAGES.test(next.pathname)) continue;
      if (NOT_USEFUL.test(next.pathname)) {
        skipped += 1;
        continue;
      }
      queue.push(next);
    }
    if (page.text === "") continue;
    const key = pageKey(site.id, url.href);
    const known = reader.known(key);
    const kept = await reader.keep(
      { key, title: page.title ?? `${start.host}${url.pathname}`, body: `${url.href}\n\n${page.text}`, source: url.href },
      { force },
    );
    if (kept.unchanged) {
      unchanged += 1;
      carried += known?.memories ?? 0;
      pages.push({ url: url.href, skipped: "unchanged", chars: page.text.length, chunks: 1, chunksPlanned: 1 });
    } else {
      inserted += kept.memories;
      pages.push({ url: url.href, chars: page.text.length, chunks: 1, chunksPlanned: 1 });
    }
  }
  progress(pages.length, pages.length);
  if (pages.length === 0) return { error: "no_pages" };
  return {
    pages,
    brandName,
    skippedCount: skipped,
    singlePage: pages.length === 1,
    pagesCrawled: pages.length,
    pagesUnchanged: unchanged,
    memoriesInserted: inserted,
    memoriesCarriedForward: carried,
  };
}
