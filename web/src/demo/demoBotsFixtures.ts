// Fixed material of the demo bots routes: the import candidates, the demo
// versions of the AI command-line tools, and the routes whose answer never
// changes.
import type { Json } from "./fallbackAnswers";

export type ImportCandidate = {
  id: string;
  name: string;
  role: string;
  kind?: string;
  thin?: boolean;
  routines?: number;
};

const candidate = (id: string, name: string, role: string, kind: string): ImportCandidate => ({
  id,
  name,
  role,
  kind,
});

export const CLAUDE_CODE_CANDIDATES: readonly ImportCandidate[] = [
  candidate("seo-writer", "SEO Writer", "Writes search-led articles with sources.", "agent"),
  candidate("code-reviewer", "Code Reviewer", "Reviews a change and lists real bugs.", "agent"),
  candidate("release-notes", "Release Notes", "Turns merged work into notes your customers can read.", "agent"),
  candidate("support-triage", "Support Triage", "Sorts new tickets and drafts the easy replies.", "agent"),
  candidate("meeting-notes", "Meeting Notes", "Pulls decisions and to-dos out of a transcript.", "skill"),
  candidate("pricing-research", "Pricing Research", "Compares rival pricing pages and sums up the gaps.", "skill"),
];

export const CODEX_CANDIDATES: readonly ImportCandidate[] = [
  candidate("test-writer", "Test Writer", "Adds focused tests for the code you point it at.", "skill"),
  candidate("bug-hunter", "Bug Hunter", "Reads a module and reports what will really break.", "skill"),
  candidate("docs-helper", "Docs Helper", "Keeps your readme in step with the code.", "skill"),
];

const grokAgent = (name: string, role: string): ImportCandidate => ({
  id: name.toLowerCase(),
  name,
  role,
  thin: false,
  ...(name === "Recap" ? { routines: 1 } : {}),
});

export const GROK_BOT_AGENTS: readonly ImportCandidate[] = [
  grokAgent("Closer", "Writes cold emails that get replies."),
  grokAgent("Yapper", "Drafts short posts in your voice."),
  grokAgent("Scout", "Finds leads that fit your best customers."),
  grokAgent("Inboxer", "Sorts your inbox and drafts the replies."),
  grokAgent("Recap", "Sums up your week every Friday."),
  grokAgent("Ledger", "Chases unpaid invoices politely."),
  grokAgent("Pitchcraft", "Tailors a pitch to one big creator."),
  grokAgent("Listener", "Watches mentions of your brand."),
  grokAgent("Planner", "Turns goals into a weekly plan."),
  grokAgent("Editor", "Tightens drafts without losing your voice."),
  grokAgent("Analyst", "Reads your numbers and flags what moved."),
  grokAgent("Concierge", "Answers the common customer questions."),
];

/** A reply as the bot-import screen would receive it pasted from Grok Bot. */
export const SAMPLE_PASTED_REPLY = [
  "```json",
  JSON.stringify({ tavro_import: 2, agents: GROK_BOT_AGENTS.map(({ name, role }) => ({ name, role })) }, null, 2),
  "```",
].join("\n");

export const AGENTS_REQUEST_TEXT = [
  "Please write out every agent you run for me as one JSON code block.",
  "For each agent list its name, role, instructions, skills, memory and routines.",
  "Leave out passwords, keys and tokens.",
].join("\n");

export const ENGINE_VERSIONS: Readonly<Record<string, { version: string; summary: string }>> = {
  claude_code: { version: "2.1.332", summary: "Claude Code 2.1.332, signed in as you@example.com, Max plan" },
  codex: { version: "0.172.0", summary: "Codex 0.172.0, signed in with ChatGPT" },
  grok: { version: "1.0.70", summary: "Grok 1.0.70, signed in on the Grok website" },
};

export const GROK_NOT_SIGNED_IN_SUMMARY = "Grok found, not signed in: run grok login";

/** How long the engine check takes in the demo, by engine. */
export const ENGINE_CHECK_MS: Readonly<Record<string, number>> = { claude_code: 1400, codex: 2300 };
export const ENGINE_CHECK_DEFAULT_MS = 1800;
export const IMPORT_SCAN_MS = 1100;
export const AI_IMPORT_MS = 2500;

export const FINISHED_AI_IMPORT: Json = {
  state: "done",
  default_name: "Claude Code setup",
  text: "demo",
  preview: {
    ok: true,
    structured: true,
    warnings: [],
    plan: {
      instructions: "Write in plain English. Lead with the answer. Check the numbers before you send anything.",
      skills: ["seo-writer", "code-reviewer", "meeting-notes"].map((id) => {
        const skill = CLAUDE_CODE_CANDIDATES.find((c) => c.id === id)!;
        return { name: skill.name, what: skill.role };
      }),
      memory: ["Prefers short answers", "Publishes on Tuesdays"],
      routines: [
        {
          name: "Monday summary",
          what: "Sums up last week.",
          when: "every Monday at 9am",
          said_as: "Every Monday at 9:00",
          understood: true,
        },
      ],
    },
  },
};

const usageWindow = {
  runs: 0,
  tracked: 0,
  input: 0,
  output: 0,
  cache: 0,
  tokens: 0,
  cost_usd: null,
  priced: 0,
  est: {},
  unpriced: 0,
};

export function usageAnswer(now: number): Json {
  return {
    now,
    windows: { today: { ...usageWindow }, d7: { ...usageWindow }, d30: { ...usageWindow } },
    by_bot: [],
    more_bots: 0,
    by_model: [],
    by_day: [],
  };
}

const choreAuto = { ai: "claude_code", model: "haiku", label: "Claude Haiku 5.5" };

// Routes that share an answer share a row.
const FIXED_ROWS: [string[], Json][] = [
  [["bots_search", "bots_jobs", "bots_runs", "bots_rules"], []],
  [["bots_stop", "bots_connectors_set_keys", "bots_connectors_remove"], { ok: true }],
  [["bots_retry_now"], { ok: false }],
  [["bots_routine_costs"], { days: 7, routines: {}, totals: { runs: 0 }, biggest: null }],
  [["bots_files"], { files: [] }],
  [["bots_outputs"], { files: [], counts: {}, total: 0 }],
  [["bots_ship"], { emails: [], content: [], files: [] }],
  [["bots_preview_office"], { type: "doc", paragraphs: [] }],
  [["bots_memory"], { items: [], rules: [] }],
  [["bots_think"], { text: "" }],
  [
    ["bots_claude_status"],
    { ok: true, version: "demo", signed_in: true, connectors: [], connectors_at: null, tavro_registered: true },
  ],
  [["bots_helper_status"], { installed: false, running: false }],
  [["bots_codex_status", "bots_grok_status"], { installed: true, signed_in: true, version: "demo" }],
  [
    ["bots_chore_get"],
    {
      setting: "auto",
      auto: choreAuto,
      options: [{ value: "claude_code::haiku", ...choreAuto, ai_name: "Claude" }],
      held: false,
    },
  ],
  [["bots_chore_set"], { setting: "auto", auto: choreAuto, options: [], held: false }],
  [
    ["bots_ai_detect"],
    {
      claude_code: { installed: true, has_agents: true },
      codex: { installed: true, signed_in: true },
      grok: { installed: true, signed_in: false },
      grok_bot: { installed: true },
      hermes: { installed: false },
      openclaw: { installed: false },
    },
  ],
  [["bots_servers_detect", "bots_connectors", "bots_connectors_imported"], { servers: [] }],
  [["bots_connectors_import_scan"], { sources: [], servers: [] }],
  [["bots_connectors_import_run"], { added: [], skipped: [] }],
  [["bots_team_rules"], { rules: [] }],
  [["bots_outlook_status"], { connected: false }],
];

export const FIXED_ROUTE_ANSWERS: ReadonlyMap<string, Json> = new Map(
  FIXED_ROWS.flatMap(([routes, answer]) => routes.map((route): [string, Json] => [route, answer])),
);
