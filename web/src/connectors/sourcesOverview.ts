// Every connector's state at once, each turned into a one-line status.
import { useEffect, useMemo, useState } from "react";
import { api } from "../api";
import { memoryCount, num, platformWord, settled, type DotState, type Status } from "./cardText";

export type StatusEntry = { state: DotState; line: string; data?: Status | null };
export const SOURCE_IDS = ["files", "notion", "murmio", "wisprflow", "willow", "linkedin", "gmail", "gdrive", "website"] as const;
export type SourceId = (typeof SOURCE_IDS)[number];
export type OverviewState = Record<SourceId | "apps", StatusEntry | null>;

/** The status answers the entries are built from; a failed call is null. */
export type OverviewAnswers = {
  policy: Status | null;
  apps: Status | null;
  murmio: Status | null;
  notion: Status | null;
  dictation: Status | null;
  linkedin: Status | null;
  website: Status | null;
  files: Status | null;
  gmail: Status | null;
  gdrive: Status | null;
  gmailImap: Status | null;
};

const entry = (state: DotState, line: string): StatusEntry => ({ state, line });

function foundConnected(available: unknown, connected: unknown, count: unknown, noun: string, memories: number) {
  if (connected) return entry("on", `Connected · ${memories} memories`);
  if (available) return entry("warn", `Found, ${num(count)} ${noun}`);
  return entry("off", "Not found");
}

function appsEntry(policy: Status | null, apps: Status | null): StatusEntry {
  const accessOn = !policy?.policy || policy.policy.enabled !== false;
  if (!accessOn) return entry("off", "Blocked for all apps");
  const connected = num(apps?.totals?.connected);
  const installed = num(apps?.totals?.installed);
  if (connected > 0) return entry("on", `${connected} connected`);
  if (installed > 0) return entry("warn", `${installed} detected, none connected`);
  return entry("off", "No apps connected");
}

function gmailEntry(forwarding: Status | null, imap: Status | null): StatusEntry {
  if (imap?.connected) {
    return imap.needsUser
      ? entry("warn", "Needs your attention")
      : entry("on", `Connected (Advanced) · ${memoryCount(imap)} memories`);
  }
  if (forwarding?.connected) {
    return forwarding.forwardingActive
      ? entry("on", `Connected · ${memoryCount(forwarding)} memories`)
      : entry("warn", "Finish setup in Gmail");
  }
  return entry("off", "Not connected");
}

export function overviewEntries(a: OverviewAnswers): OverviewState {
  const dictationSource = (id: string) => a.dictation?.sources?.[id] ?? null;
  const dictationEntry = (id: string) => {
    const source = dictationSource(id);
    return foundConnected(source?.found, source?.found, source?.noteCount, "notes", memoryCount(source));
  };
  const drive = a.gdrive;
  return {
    apps: appsEntry(a.policy, a.apps),
    murmio: foundConnected(a.murmio?.available, a.murmio?.connected, a.murmio?.noteCount, "notes", memoryCount(a.murmio)),
    notion: foundConnected(a.notion?.available, a.notion?.connected, a.notion?.pageCount, "pages", memoryCount(a.notion)),
    wisprflow: dictationEntry("wisprflow"),
    willow: dictationEntry("willow"),
    linkedin: a.linkedin?.connected
      ? entry("on", `Connected · ${memoryCount(a.linkedin)} memories`)
      : a.linkedin?.ready
        ? entry("warn", "Ready to connect")
        : entry("off", "Needs sign in"),
    gmail: gmailEntry(a.gmail, a.gmailImap),
    gdrive: drive?.connected
      ? drive.available
        ? entry("on", `Connected · ${memoryCount(drive)} memories`)
        : entry("warn", "Drive not available right now")
      : drive?.available
        ? entry("warn", "Found, not connected")
        : entry("off", "Not connected"),
    website: a.website?.connected ? entry("on", `Connected · ${memoryCount(a.website)} memories`) : entry("off", "Not added yet"),
    files:
      a.files && a.files.ok !== false
        ? { state: "on", line: `Always on · ${num(a.files.memories)} memories`, data: a.files }
        : { state: "warn", line: "Brain not answering", data: null },
  };
}

export const EMPTY_OVERVIEW: OverviewState = {
  apps: null, files: null, murmio: null, notion: null, wisprflow: null, willow: null,
  linkedin: null, gmail: null, gdrive: null, website: null,
};

type TileText = { title: string; label: string; description: string };

export function tileTexts(): Record<SourceId, TileText> {
  return {
    files: { title: `Files on ${platformWord()}`, label: "local", description: "Your markdown notes and PDFs, indexed on this device. No connecting needed." },
    notion: { title: "Notion pages", label: "docs", description: "The Notion pages you share with your integration become durable memories." },
    murmio: { title: "Murmio voice notes", label: "voice", description: "Your Murmio dictations become durable memories." },
    wisprflow: { title: "Wispr Flow", label: "voice", description: "Import your Wispr Flow dictation history from this device." },
    willow: { title: "Willow Voice", label: "voice", description: "Import your Willow Voice transcripts from this device." },
    linkedin: { title: "LinkedIn posts", label: "posts", description: "Turn your own public posts into durable memories." },
    gmail: { title: "Gmail", label: "email", description: "Your email becomes durable memories. Choose a Basic or an Advanced setup." },
    gdrive: { title: "Google Drive", label: "docs", description: "Your Google Drive files become memories. Tavro only reads them." },
    website: { title: "Website scan", label: "company", description: "Crawl your company site into memories about your business." },
  };
}

export type SourceTileRecord = TileText & {
  id: SourceId | "apps";
  statusLine: string;
  statusState: DotState;
  statusLoading: boolean;
};

export function tileRecord(id: SourceId | "apps", texts: TileText, found: StatusEntry | null): SourceTileRecord {
  return { id, ...texts, statusLine: found?.line ?? "Checking...", statusState: found?.state ?? "off", statusLoading: found === null };
}

const ask = (call: () => Promise<Status>) => settled<Status | null>(call, null);

export async function loadOverview(): Promise<OverviewState> {
  const [policy, apps, murmio, notion, dictation, linkedin, website, files, gmail, gdrive, gmailImap] = await Promise.all([
    ask(() => api.getMcpPolicy()),
    ask(() => api.aiAppsState()),
    ask(() => api.murmioStatus()),
    ask(() => api.notionStatus()),
    ask(() => api.dictationStatus()),
    ask(() => api.linkedinStatus()),
    ask(() => api.websiteStatus()),
    ask(() => api.filesStatus()),
    ask(() => api.gmailStatus()),
    ask(() => api.gdriveStatus()),
    ask(() => api.gmailImapStatus()),
  ]);
  return overviewEntries({ policy, apps, murmio, notion, dictation, linkedin, website, files, gmail, gdrive, gmailImap });
}

export function useSourcesOverview(): { state: OverviewState; tiles: SourceTileRecord[] } {
  const [state, setState] = useState<OverviewState>(EMPTY_OVERVIEW);
  useEffect(() => {
    let live = true;
    void loadOverview().then((next) => {
      if (live) setState(next);
    });
    return () => {
      live = false;
    };
  }, []);
  const tiles = useMemo(() => {
    const texts = tileTexts();
    return SOURCE_IDS.map((id) => tileRecord(id, texts[id], state[id]));
  }, [state]);
  return { state, tiles };
}
