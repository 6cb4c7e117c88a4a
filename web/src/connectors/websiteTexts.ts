// The website card's texts that depend on a scan's numbers, and the relation
// options a site may have, which the Your company step offers too.
import { dateText, inboxSentence, num, type Status } from "./cardText";

export const EXAMPLE_DOMAIN = "yourcompany.com";

export type RelationOption = { id: string; label: string; hint: string };

export const DEFAULT_RELATIONS: RelationOption[] = [
  { id: "own", label: "I own it", hint: "My company, product, or service." },
  { id: "employer", label: "I work there", hint: "My employer, but I do not own it." },
  { id: "client", label: "It belongs to a client", hint: "A customer or client I work with." },
  { id: "vendor", label: "It is a vendor or tool I use", hint: "Software or a supplier I buy from or build on." },
  { id: "other", label: "Something else", hint: "I follow it, research it, or track it." },
];

export function relationOptions(status: Status | null): RelationOption[] {
  const given = status?.relationOptions;
  return Array.isArray(given) && given.length > 0 ? given : DEFAULT_RELATIONS;
}

export function scanMessage(result: Status | null | undefined, host: string): string {
  if (result?.error === "already_syncing") {
    return `Already scanning ${result.busyWith || "a site"}. Sites scan one at a time, so try again when it finishes.`;
  }
  if (result?.error === "force_limit") {
    return `${result.note ?? ""} You can force one again ${dateText(result.nextForceAllowedAt)}.`;
  }
  if (!result || result.ok === false) {
    return "Could not scan the site. Check the address and that your AI (Ollama or your cloud key) is set up.";
  }
  const crawled = num(result.pagesCrawled);
  const unchanged = num(result.pagesUnchanged);
  if (unchanged > 0 && unchanged === crawled) {
    return `Nothing on ${host} has changed since the last scan, so Tavro kept the ${num(result.memoriesCarriedForward)} memories it already has and skipped re-reading it.`;
  }
  const read = crawled - unchanged;
  let text = result.singlePage ? "It is a single-page site, so Tavro read the whole page" : `Read ${read} ${read === 1 ? "page" : "pages"}`;
  text += ` and learned ${num(result.memoriesInserted)} memories about ${host}.`;
  if (unchanged > 0) text += unchanged === 1 ? " 1 unchanged page was skipped." : ` ${unchanged} unchanged pages were skipped.`;
  return `${text}${inboxSentence(result.inboxCandidates)}`;
}

export function siteStatusLine(site: Status): string {
  if (site.syncing) {
    const progress = num(site.syncTotal) > 0 ? ` · ${num(site.syncDone)} / ${site.syncTotal} sections read` : "";
    return `Scanning now${progress}. This keeps running even if you leave this page.`;
  }
  if (!site.lastScanAt) return "Not scanned yet.";
  let text = `Last scanned ${dateText(site.lastScanAt)}.`;
  const pages = num(site.pageCount);
  if (site.singlePage) text += " This is a single-page site, so Tavro read the whole homepage rather than hunting for more pages.";
  else if (num(site.skippedCount) > 0) {
    text += ` Tavro picked the ${pages} most useful ${pages === 1 ? "page" : "pages"} and skipped ${site.skippedCount} others (blog posts, legal, careers).`;
  }
  return text;
}

export function pageLine(page: Status): string {
  const chars = num(page.chars).toLocaleString();
  if (page.skipped === "unchanged") return `${chars} characters, unchanged since the last scan so it was not re-read`;
  const chunks = typeof page.chunks === "number" ? page.chunks : 1;
  const rest = num(page.chunksPlanned) > chunks ? ` of ${page.chunksPlanned} (the rest was left for the next scan)` : "";
  return `${chars} characters, read in ${chunks} ${chunks === 1 ? "pass" : "passes"}${rest}`;
}
