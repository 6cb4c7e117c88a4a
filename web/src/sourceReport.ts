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
  itemCount: number;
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
  const sites = Array.isArray(site.sites) ? site.sites : [];
  if (sites.length === 0) return site.connected ? 1 : 0;
  return sites.filter((s: Answer) => s?.connected).length;
}

export async function buildSourceReport(): Promise<SourceRecord[]> {
  const roots = await settle(() => api.roots());
  const home = typeof roots?.home === "string" ? roots.home : "";
  const [scan, notion, murmio, dictation, linkedin, website, aiApps, gmail, gdrive, imap] = await Promise.all([
    home === "" ? Promise.resolve(null) : settle(() => api.dataSourcesScan(home)),
    settle(() => api.notionStatus()),
    settle(() => api.murmioStatus()),
    settle(() => api.dictationStatus()),
    settle(() => api.linkedinStatus()),
    settle(() => api.websiteStatus()),
    settle(() => api.aiAppsState()),
    settle(() => api.gmailStatus()),
    settle(() => api.gdriveStatus()),
    settle(() => api.gmailImapStatus()),
  ]);
  const records: SourceRecord[] = [];
  if (scan) records.push(...folderRecords(scan));
  if (notion) {
    records.push(
      source({
        key: "notion",
        label: "Notion",
        connected: !!notion.connected,
        available: !!notion.available,
        itemCount: count(notion.pageCount),
        memoryCount: count(notion.memoryCount),
      }),
    );
  }
  if (murmio) {
    records.push(
      source({
        key: "murmio",
        label: "Murmio",
        connected: !!murmio.connected,
        available: !!murmio.available,
        itemCount: count(murmio.noteCount),
        memoryCount: count(murmio.memoryCount),
      }),
    );
  }
  if (dictation?.sources && typeof dictation.sources === "object") {
    for (const [name, app] of Object.entries<Answer>(dictation.sources)) {
      records.push(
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
  }
  if (linkedin) {
    records.push(
      source({
        key: "linkedin",
        label: "LinkedIn",
        connected: !!linkedin.connected,
        available: !!linkedin.ready,
        itemCount: count(linkedin.processedCount),
        memoryCount: count(linkedin.memoryCount),
        detail: linkedin.username ? `@${linkedin.username}` : null,
      }),
    );
  }
  if (website) {
    records.push(
      source({
        key: "website",
        label: "Website",
        connected: !!website.connected,
        available: !!website.connected,
        itemCount: websiteCount(website),
        memoryCount: count(website.memoryCount),
        detail: websiteDetail(website),
      }),
    );
  }
  if (gmail || imap) {
    records.push(
      source({
        key: "gmail",
        label: "Gmail",
        connected: !!(gmail?.connected && gmail?.forwardingActive) || !!(imap?.connected && !imap?.needsUser),
        available: !!gmail?.connected || !!imap?.connected,
        itemCount: count(gmail?.processedCount) + count(imap?.processedCount),
        memoryCount: Math.max(count(gmail?.memoryCount), count(imap?.memoryCount)),
      }),
    );
  }
  if (gdrive) {
    records.push(
      source({
        key: "gdrive",
        label: "Google Drive",
        connected: !!gdrive.connected,
        available: !!gdrive.available,
        itemCount: count(gdrive.processedCount),
        memoryCount: count(gdrive.memoryCount),
      }),
    );
  }
  for (const app of Array.isArray(aiApps?.apps) ? aiApps.apps : []) {
    if (!app?.id) continue;
    records.push({
      key: `aiapp:${app.id}`,
      label: app.name || app.id,
      category: "aiapp",
      connected: !!app.connected,
      available: !!app.installed,
      itemCount: 0,
    });
  }
  return records;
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
