import { describe, expect, it } from "vitest";
import { overviewEntries, type OverviewAnswers } from "./sourcesOverview";
import { fallbackAnswer } from "../demo/fallbackAnswers";

const down = (command: string) => fallbackAnswer(command) as Record<string, any>;
const NONE: OverviewAnswers = {
  policy: null, apps: null, murmio: null, notion: null, dictation: null, linkedin: null,
  website: null, files: null, gmail: null, gdrive: null, gmailImap: null,
};
const line = (answers: Partial<OverviewAnswers>, id: keyof ReturnType<typeof overviewEntries>) => {
  const found = overviewEntries({ ...NONE, ...answers })[id]!;
  return `${found.state}: ${found.line}`;
};

describe("the status line of each source", () => {
  it.each<[string, keyof ReturnType<typeof overviewEntries>, Partial<OverviewAnswers>, string]>([
    ["access off wins over connected apps", "apps", { policy: { policy: { enabled: false } }, apps: { totals: { connected: 2 } } }, "off: Blocked for all apps"],
    ["apps connected", "apps", { policy: { policy: {} }, apps: { totals: { connected: 2, installed: 3 } } }, "on: 2 connected"],
    ["apps only installed", "apps", { apps: { totals: { connected: 0, installed: 3 } } }, "warn: 3 detected, none connected"],
    ["no apps", "apps", {}, "off: No apps connected"],
    ["Murmio connected", "murmio", { murmio: { connected: true, available: true, memoryCount: 4 } }, "on: Connected · 4 memories"],
    ["Murmio found", "murmio", { murmio: { available: true, noteCount: 7 } }, "warn: Found, 7 notes"],
    ["Notion found without a count", "notion", { notion: { available: true } }, "warn: Found, 0 pages"],
    ["Notion missing", "notion", { notion: { available: false } }, "off: Not found"],
    ["Wispr Flow found counts as connected", "wisprflow", { dictation: { sources: { wisprflow: { found: true, stats: { memoriesInserted: 3 } } } } }, "on: Connected · 3 memories"],
    ["Willow absent from the answer", "willow", { dictation: { sources: {} } }, "off: Not found"],
    ["LinkedIn connected", "linkedin", { linkedin: { connected: true, memoryCount: 2 } }, "on: Connected · 2 memories"],
    ["LinkedIn ready", "linkedin", { linkedin: { ready: true } }, "warn: Ready to connect"],
    ["LinkedIn signed out", "linkedin", { linkedin: { ready: false } }, "off: Needs sign in"],
    ["Gmail in both modes shows IMAP", "gmail", { gmail: { connected: true, forwardingActive: true, memoryCount: 1 }, gmailImap: { connected: true, memoryCount: 9 } }, "on: Connected (Advanced) · 9 memories"],
    ["IMAP stopped", "gmail", { gmailImap: { connected: true, needsUser: true } }, "warn: Needs your attention"],
    ["forwarding active", "gmail", { gmail: { connected: true, forwardingActive: true, stats: { memoriesInserted: 5 } } }, "on: Connected · 5 memories"],
    ["forwarding being set up", "gmail", { gmail: { connected: true, forwardingActive: false } }, "warn: Finish setup in Gmail"],
    ["Drive connected", "gdrive", { gdrive: { connected: true, available: true, memoryCount: 6 } }, "on: Connected · 6 memories"],
    ["Drive connected but gone", "gdrive", { gdrive: { connected: true, available: false } }, "warn: Drive not available right now"],
    ["Drive found", "gdrive", { gdrive: { available: true } }, "warn: Found, not connected"],
    ["website added", "website", { website: { connected: true, memoryCount: 12 } }, "on: Connected · 12 memories"],
    ["website not added", "website", { website: { connected: false } }, "off: Not added yet"],
    ["files answered", "files", { files: { ok: true, memories: 40 } }, "on: Always on · 40 memories"],
    ["files failed", "files", { files: { ok: false } }, "warn: Brain not answering"],
  ])("%s", (_case, id, answers, expected) => {
    expect(line(answers, id)).toBe(expected);
  });

  it("reads the off lines from every fallback record of the server being down", () => {
    const entries = overviewEntries({
      policy: down("get_mcp_policy"),
      apps: down("ai_apps_state"),
      murmio: down("murmio_status"),
      notion: down("notion_status"),
      dictation: down("dictation_status"),
      linkedin: down("linkedin_status"),
      website: down("website_status"),
      files: down("files_status"),
      gmail: down("gmail_status"),
      gdrive: down("gdrive_status"),
      gmailImap: down("gmail_imap_status"),
    });
    expect(Object.fromEntries(Object.entries(entries).map(([id, entry]) => [id, entry!.line]))).toEqual({
      apps: "No apps connected",
      files: "Brain not answering",
      murmio: "Not found",
      notion: "Not found",
      wisprflow: "Not found",
      willow: "Not found",
      linkedin: "Needs sign in",
      gmail: "Not connected",
      gdrive: "Not connected",
      website: "Not added yet",
    });
    expect(Object.values(entries).filter((entry) => entry!.state === "on")).toEqual([]);
  });
});
