// The report of which sources are connected, sent to the Zelko server for
// the account's overview. It reads the status of every source at once and
// leaves out each source whose status could not be read.
import { useEffect } from "react";
import { api } from "./apiObject";
import type { Answer } from "./commandCall";

export type SourceRecord = {
  key: string;
  label: string;
  category: "source" | "aiapp";
  connected: boolean;
  available: boolean;
  /** Sources only: an AI app record carries no counts. */
  itemCount?: number;
  memoryCount?: number;
  detail?: string | null;
};

/** How long after the main screen mounts the report goes out, once. */
export const SOURCE_REPORT_DELAY_MS = 20_000;

const count = (value: unknown): number =>
  typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.trunc(value) : 0;
const settle = (call: () => Promise<Answer>): Promise<Answer | null> =>
  call().then(
    (answer) => answer ?? null,
    () => null,
  );
const source = (fields: Omit<SourceRecord, "category">): SourceRecord => ({ ...fields, category: "source" });

function folderRecords(scan: Answer): SourceRecord[] {
  const loose = count(scan.markdownLoose);
  const pdf = count(scan.pdf);
  const records = [
    source({
      key: "files",
      label: "Local files (markdown + PDF)",
      connected: loose + pdf > 0,
      available: true,
      itemCount: loose + pdf,
      detail: `${loose} markdown, ${pdf} PDF`,
    }),
  ];
  if (scan.obsidianFound) {
    const inVaults = count(scan.markdownInVaults);
    const vaults = Array.isArray(scan.vaults) ? scan.vaults : [];
    const names = vaults.map((vault: Answer) => (typeof vault === "string" ? vault : vault?.name)).filter(Boolean);
    records.push(
      source({
        key: "obsidian",
        label: "Obsidian",
        connected: inVaults > 0,
        available: true,
        itemCount: inVaults,
        detail: `${count(scan.vaultCount)} vault(s)` + (names.length > 0 ? `: ${names.join(", ")}` : ""),
      }),
    );
  }
  return records;
}

function websiteDetail(site: Answer): string | null {
  const connected = Array.isArray(site.sites) ? site.sites.filter((s: Answer) => s?.connected) : [];
  if (connected.length > 0) {
    return connected
      .map((s: Answer) => (s.relationLabel ? `${s.url} (${s.relationLabel})` : String(s.url)))
      .join(", ");
  }
  return typeof site.url === "string" && site.url !== "" ? site.url : null;
}

function websiteCount(site: Answer): number {
  const sites = Array.isArray(site.sites) ? site.sites.filter((s: Answer) => s?.connected).length : 0;
  return sites > 0 ? sites : site.connected ? 1 : 0;
}

// A source whose status answer says whether it is connected and available,
// and counts its items and its memories.
type StatusRow = {
  key: string;
  label: string;
  read: () => Promise<Answer>;
  /** The answer's flag for "available", when not `available` itself. */
  available?: string;
  items: (status: Answer) => number;
  detail?: (status: Answer) => string | null;
};

const field = (name: string) => (status: Answer) => count(status[name]);

// One section of the report: the status reads it needs, made at once with
// every other section's, and the records it makes of their answers (null
// where a read failed). Sections stand in the order the report lists them.
type Section = { reads: (() => Promise<Answer>)[]; records: (answers: (Answer | null)[]) => SourceRecord[] };

function statusSection(row: StatusRow): Section {
  return {
    reads: [row.read],
    records: ([status]) =>
      status
        ? [
            source({
              key: row.key,
              label: row.label,
              connected: !!status.connected,
              available: !!status[row.available ?? "available"],
              itemCount: row.items(status),
              memoryCount: count(status.memoryCount),
              ...(row.detail ? { detail: row.detail(status) } : {}),
            }),
          ]
        : [],
  };
}

function dictationRecords(dictation: Answer | null): SourceRecord[] {
  if (!dictation?.sources || typeof dictation.sources !== "object") return [];
  return Object.entries<Answer>(dictation.sources).map(([name, app]) =>
    source({
      key: name,
      label: app?.label || name,
      connected: count(app?.memoryCount) > 0,
      available: !!app?.found,
      itemCount: count(app?.noteCount),
      memoryCount: count(app?.memoryCount),
    }),
  );
}

// Gmail is connected through forwarding or through IMAP: one record for both.
function gmailRecords(gmail: Answer | null, imap: Answer | null): SourceRecord[] {
  if (!gmail && !imap) return [];
  return [
    source({
      key: "gmail",
      label: "Gmail",
      connected: !!(gmail?.connected && gmail?.forwardingActive) || !!(imap?.connected && !imap?.needsUser),
      available: !!gmail?.connected || !!imap?.connected,
      itemCount: count(gmail?.processedCount) + count(imap?.processedCount),
      memoryCount: Math.max(count(gmail?.memoryCount), count(imap?.memoryCount)),
    }),
  ];
}

function aiAppRecords(aiApps: Answer | null): SourceRecord[] {
  const apps: Answer[] = Array.isArray(aiApps?.apps) ? aiApps.apps : [];
  return apps
    .filter((app) => app?.id)
    .map((app): SourceRecord => ({
      key: `aiapp:${app.id}`,
      label: app.name || app.id,
      category: "aiapp",
      connected: !!app.connected,
      available: !!app.installed,
    }));
}

function reportSections(home: string): Section[] {
  return [
    {
      reads: home === "" ? [] : [() => api.dataSourcesScan(home)],
      records: ([scan]) => (scan ? folderRecords(scan) : []),
    },
    statusSection({ key: "notion", label: "Notion", read: () => api.notionStatus(), items: field("pageCount") }),
    statusSection({ key: "murmio", label: "Murmio", read: () => api.murmioStatus(), items: field("noteCount") }),
    { reads: [() => api.dictationStatus()], records: ([dictation]) => dictationRecords(dictation) },
    statusSection({
      key: "linkedin",
      label: "LinkedIn",
      read: () => api.linkedinStatus(),
      available: "ready",
      items: field("processedCount"),
      detail: (linkedin) => (linkedin.username ? `@${linkedin.username}` : null),
    }),
    statusSection({
      key: "website",
      label: "Website",
      read: () => api.websiteStatus(),
      available: "connected",
      items: websiteCount,
      detail: websiteDetail,
    }),
    {
      reads: [() => api.gmailStatus(), () => api.gmailImapStatus()],
      records: ([gmail, imap]) => gmailRecords(gmail, imap),
    },
    statusSection({
      key: "gdrive",
      label: "Google Drive",
      read: () => api.gdriveStatus(),
      items: field("processedCount"),
    }),
    { reads: [() => api.aiAppsState()], records: ([aiApps]) => aiAppRecords(aiApps) },
  ];
}

export async function buildSourceReport(): Promise<SourceRecord[]> {
  const roots = await settle(() => api.roots());
  const home = typeof roots?.home === "string" ? roots.home : "";
  const sections = reportSections(home);
  const answers = await Promise.all(sections.map((section) => Promise.all(section.reads.map(settle))));
  return sections.flatMap((section, i) => section.records(answers[i]));
}

export async function sendSourceReport(): Promise<boolean> {
  try {
    const answer = await api.reportSources(await buildSourceReport());
    return answer?.ok === true;
  } catch {
    return false;
  }
}

/** Sends the report once, a while after the main screen mounts; unmounting first cancels it. */
export function useStartupSourceReport(): void {
  useEffect(() => {
    const timer = setTimeout(() => void sendSourceReport(), SOURCE_REPORT_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);
}
