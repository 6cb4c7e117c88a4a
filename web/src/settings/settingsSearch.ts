// The settings search: every page and every labelled setting with the words
// people type for it, and the ranking that puts the closest label first.
import { parentOf, sectionVisible, settingsLabel, type SettingsView } from "./settingsIndex";

export type SearchGate =
  | "desktop" | "mac" | "members" | "ownGpu" | "aiApps" | "cloudAi" | "notify" | "spine" | "outlook" | "internal"
  | "onboarding" | "backup";

export type SearchEntry = {
  kind: "page" | "setting";
  section: string;
  label: string;
  words: string;
  gate?: SearchGate;
  /** A page entry that opens another screen of the bots interface. */
  screen?: "routines";
};

const page = (section: string, words: string, gate?: SearchGate, screen?: "routines"): SearchEntry =>
  ({ kind: "page", section, label: settingsLabel(section), words, gate, screen });
const setting = (section: string, label: string, words: string, gate?: SearchGate): SearchEntry =>
  ({ kind: "setting", section, label, words, gate });

export const settingsSearchIndex: SearchEntry[] = [
  page("taskel", "taskel tickets ticket ai time tracker log bot work token api key"),
  page("account", "profile sign in sign out email login"),
  page("privacy", "cloud local storage sync privacy data where stored"),
  page("security", "audit log export sensitive actions"),
  page("members", "team members invite seats join link"),
  page("team", "shared team memory team brain", "members"),
  page("model", "ai model default claude codex chatgpt grok open models own server region"),
  page("mymodels", "own gpu runpod api key model openrouter custom server", "ownGpu"),
  page("usage", "tokens cost spend plan usage limits accounts"),
  page("chat", "reply style replies busy queue steer settle"),
  page("notifications", "notify alerts sound desktop"),
  page("routines", "scheduled tasks schedule cron background run when closed", undefined, "routines"),
  page("apps", "connect apps connected apps mcp gmail calendar notion tools import"),
  page("import", "grok bot skills claude bring over", "aiApps"),
  page("elsewhere", "mcp claude desktop chatgpt codex openclaw connector web tavro in other ais brain"),
  page("outlook", "email outlook inbox", "outlook"),
  page("memory", "memories brain second brain facts"),
  page("notes", "notes files documents brain"),
  page("diagnostics", "problems debug report health check ai apps path"),
  page("help", "version update support help onboarding rebuild"),
  page("internal", "preview mode flags classic view", "internal"),
  page("legacy", "older settings agents automations ai access", "internal"),

  setting("account", "Appearance", "theme dark mode light mode bot icons"),
  setting("account", "Theme", "dark mode light mode appearance colors"),
  setting("account", "Start Tavro on", "start open launch home bots memory first screen"),
  setting("privacy", "Where your memories are stored", "cloud sync local only storage"),
  setting("privacy", "Where your bots and memories are processed", "region local cloud processing"),
  setting("privacy", "How other AI apps reach your memories", "mcp connect claude desktop chatgpt"),
  setting("privacy", "Memory locations", "folders drives network share what tavro reads learn from", "desktop"),
  setting("privacy", "File access", "full disk access permissions macos", "mac"),
  setting("privacy", "Security log", "audit log security export actions history"),
  setting("model", "Your AI subscriptions", "claude codex chatgpt grok connect sign in plan"),
  setting("model", "Default for all bots", "default ai open models own server claude codex grok"),
  setting("model", "Open models", "open model provider region hosted key api key"),
  setting("model", "Your own server", "ollama lm studio llama cpp vllm jan local server network address access key"),
  setting("model", "Custom (OpenAI-compatible)", "custom server servers openai compatible api key runpod vllm lm studio gateway address"),
  setting("model", "Claude", "claude code anthropic plan subscription sign in"),
  setting("model", "Default model for each AI", "sonnet opus model per ai", "cloudAi"),
  setting("model", "Small jobs", "titles summaries chore model cheap", "cloudAi"),
  setting("model", "Share connectors between AI apps", "bridge ask each other connectors mcp", "aiApps"),
  setting("model", "Backup model", "fallback backup provider", "backup"),
  setting("usage", "Your plans", "plan usage limits extra accounts failover second account"),
  setting("usage", "Per day", "tokens cost daily"),
  setting("chat", "Reply style", "quiet brief full replies"),
  setting("chat", "When a bot is busy, new messages", "queue steer busy"),
  setting("chat", "Settle quiet threads", "settled auto settle days"),
  setting("chat", "Archived threads", "archive settled closed deleted restore threads"),
  setting("notifications", "Desktop notifications", "notify alerts sound test notification", "notify"),
  setting("notifications", "Daily report", "daily report digest email summary routines once a day executive"),
  setting("notifications", "Bots on the screen edge",
    "spine edge strip pinned bots move windows out of the way accessibility", "spine"),
  setting("apps", "Apps your bots can use", "mcp connectors gmail calendar notion"),
  setting("apps", "Import bots", "grok bot skills claude import bring over", "aiApps"),
  setting("elsewhere", "Use Tavro memory in your AI apps", "brain mcp claude desktop chatgpt codex openclaw connector"),
  setting("elsewhere", "Grok Bot", "grok bot rio", "aiApps"),
  setting("help", "Updates", "version update check install"),
  setting("help", "Support", "help contact bug report email"),
  setting("help", "Replay onboarding", "first run setup again tour", "onboarding"),
  setting("help", "Rebuild memory", "reindex rebuild memories notes", "desktop"),
];

export function normaliseQuery(text: string): string {
  return text.toLowerCase().replace(/[^a-z0-9 ]+/g, " ").replace(/ +/g, " ").trim();
}

function rankOf(entry: SearchEntry, query: string, words: string[]): number | null {
  const label = normaliseQuery(entry.label);
  const text = `${label} ${normaliseQuery(entry.words)} ${normaliseQuery(settingsLabel(entry.section))}`;
  if (!words.every((w) => text.includes(w))) return null;
  const rank = label.startsWith(query) ? 0
    : label.split(" ").some((w) => w.startsWith(query)) ? 1
      : label.includes(query) ? 2
        : words.every((w) => label.includes(w)) ? 3
          : 4;
  return rank + (entry.kind === "page" ? 0 : 0.5);
}

/** The entries that match every word of the query, best first, index order among equals. */
export function searchSettings(query: string, allowed: (entry: SearchEntry) => boolean, limit = 12): SearchEntry[] {
  const q = normaliseQuery(query);
  if (q === "") return [];
  const words = q.split(" ");
  const found: { entry: SearchEntry; rank: number; at: number }[] = [];
  settingsSearchIndex.forEach((entry, at) => {
    if (!allowed(entry)) return;
    const rank = rankOf(entry, q, words);
    if (rank !== null) found.push({ entry, rank, at });
  });
  return found.sort((a, b) => a.rank - b.rank || a.at - b.at).slice(0, limit).map((f) => f.entry);
}

/** What the gates of the entries depend on besides the view state. */
export type SearchContext = {
  view: SettingsView;
  desktop: boolean;
  mac: boolean;
  spine: boolean;
  onboarding: boolean;
  backup: boolean;
  routines: boolean;
};

function gateAllowed(gate: SearchGate, ctx: SearchContext): boolean {
  switch (gate) {
    case "desktop":
    case "notify":
      return ctx.desktop;
    case "mac":
      return ctx.desktop && ctx.mac;
    case "members":
    case "ownGpu":
      return ctx.view.preview;
    case "aiApps":
    case "cloudAi":
      return ctx.view.aiAppsAllowed === true;
    case "spine":
      return ctx.spine;
    case "outlook":
    case "internal":
      return sectionVisible(gate, ctx.view);
    case "onboarding":
      return ctx.onboarding;
    case "backup":
      return ctx.backup;
  }
}

export function entryAllowed(entry: SearchEntry, ctx: SearchContext): boolean {
  if (entry.gate && !gateAllowed(entry.gate, ctx)) return false;
  if (entry.screen) return ctx.routines;
  const parent = parentOf(entry.section);
  return sectionVisible(entry.section, ctx.view) && (parent === null || sectionVisible(parent, ctx.view));
}
