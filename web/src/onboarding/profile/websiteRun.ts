// The Your company step's rules: the read run as the site's status moves it
// on, and the messages for the error codes.
import type { Answer } from "../../api/commandCall";
import { EXAMPLE_DOMAIN } from "../../connectors/websiteTexts";
import { count, list, text } from "../frame/answers";

export type Run = {
  siteId: string | null; host: string; startedAt: number; state: "reading" | "done" | "failed";
  done: number; total: number; pages: number; brandName: string; memoryCount: number; error: string | null;
};

export function readingRun(siteId: string | null, host: string, now: number): Run {
  return { siteId, host, startedAt: now, state: "reading", done: 0, total: 0, pages: 0, brandName: "", memoryCount: 0, error: null };
}

export function websiteErrorMessage(code: string | null, host: string): string {
  const site = host || "that site";
  switch (code) {
    case "bad_url":
    case "no_url":
      return `That does not look like a website address. Try something like ${EXAMPLE_DOMAIN}.`;
    case "no_pages":
      return `We opened ${site} but found no pages we could read. If the site is built entirely in JavaScript, Tavro may ` +
        "not be able to read it yet.";
    case "ai_unavailable":
      return `We saved ${site}, but Tavro AI is not reachable right now. It will finish reading the site on its own once ` +
        "it is back.";
    default:
      return `We could not open ${site}. Check the address is right and the site is online, then try again.`;
  }
}

/** The host of an address, with https put in front when it has no scheme; else the text itself. */
export function hostOf(address: string): string {
  if (!address) return "";
  try {
    return new URL(/^[a-z][a-z0-9+.-]*:\/\//i.test(address) ? address : `https://${address}`).host || address;
  } catch {
    return address;
  }
}

const stamp = (value: unknown) => (typeof value === "number" ? value : null);

/** The run after one status answer for its site; its counts always follow the site. */
export function runFromSite(run: Run, site: Answer): Run {
  const base: Run = {
    ...run, done: count(site.syncDone), total: count(site.syncTotal), brandName: text(site.brandName) || run.brandName,
    memoryCount: count(site.memoryCount),
  };
  const threshold = run.startedAt - 1000;
  const failedAt = stamp(site.lastScanError?.at);
  const scannedAt = stamp(site.lastScanAt);
  if (site.syncing) return { ...base, state: "reading" };
  if (failedAt !== null && failedAt >= threshold) return { ...base, state: "failed", error: text(site.lastScanError.error) || null };
  if (site.pending) return { ...base, state: "failed", error: text(site.pendingReason) || "ai_unavailable" };
  if (scannedAt !== null && scannedAt >= threshold) {
    const pages = count(site.pageCount);
    return pages > 0 ? { ...base, state: "done", pages } : { ...base, state: "failed", error: "no_pages" };
  }
  return base;
}

export const siteOf = (status: Answer, siteId: string | null) =>
  list(status?.sites).find((s) => s && String(s.id) === String(siteId)) ?? null;

export const percent = (done: number, total: number) => Math.min(100, Math.max(4, Math.round((done / total) * 100)));
