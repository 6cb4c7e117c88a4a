// Small text forms shared by many screens.
import { platformKind } from "./platformWording";

const KIB = 1024;
const MIB = KIB * 1024;
const GIB = MIB * 1024;

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export function formatBytes(value: unknown): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return "";
  if (value < KIB) return `${value} B`;
  if (value < MIB) return `${Math.round(value / KIB)} KB`;
  if (value < GIB) return `${(value / MIB).toFixed(1)} MB`;
  return `${(value / GIB).toFixed(2)} GB`;
}

export function formatDuration(seconds: unknown): string {
  if (typeof seconds !== "number" || !Number.isFinite(seconds) || seconds <= 0) return "";
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

export function homePathDisplay(relative: string, kind = platformKind()): string {
  const rest = String(relative ?? "").replace(/^[~/\\]+/, "");
  if (kind === "windows") return rest === "" ? "%USERPROFILE%" : `%USERPROFILE%\\${rest.replace(/\//g, "\\")}`;
  return rest === "" ? "~" : `~/${rest}`;
}

export type McpPolicy = {
  enabled: boolean;
  tools: Record<string, unknown>;
  kinds: Record<string, unknown>;
  blockedWords: unknown[];
  privateFolders: unknown[];
};

const isPlainObject = (v: unknown): v is Record<string, unknown> =>
  v !== null && typeof v === "object" && !Array.isArray(v);

export function normalizeMcpPolicy(policy: unknown): McpPolicy | null {
  if (!isPlainObject(policy)) return null;
  return {
    enabled: policy.enabled !== false,
    tools: isPlainObject(policy.tools) ? policy.tools : {},
    kinds: isPlainObject(policy.kinds) ? policy.kinds : {},
    blockedWords: Array.isArray(policy.blockedWords) ? policy.blockedWords : [],
    privateFolders: Array.isArray(policy.privateFolders) ? policy.privateFolders : [],
  };
}

const CASING: Record<string, string> = {
  linkedin: "LinkedIn", youtube: "YouTube", github: "GitHub", gitlab: "GitLab", openai: "OpenAI",
  chatgpt: "ChatGPT", gdrive: "Google Drive", gmail: "Gmail", posthog: "PostHog", hubspot: "HubSpot",
  seo: "SEO", api: "API", ai: "AI", mcp: "MCP", id: "ID", ui: "UI", db: "DB", url: "URL", pdf: "PDF",
  ios: "iOS", x: "X", tavro: "Tavro",
};

/** The display name of a tool or app ("mcp__google_calendar__list" reads "Google Calendar"). */
export function toolName(name: string): string {
  let rest = name;
  if (rest.startsWith("mcp__")) rest = rest.split("__")[1] ?? "";
  else if (rest.startsWith("plugin:")) rest = rest.split(":").pop() ?? "";
  rest = rest.replace(/^claude[._\- ]?ai[._\- ]+/i, "").replace(/^plugin[_-]/i, "");
  return rest
    .split(/[\s_.-]+/)
    .filter(Boolean)
    .map((word) => CASING[word.toLowerCase()] ?? word[0].toUpperCase() + word.slice(1))
    .join(" ");
}

/** How long ago, in the fewest words: "just now", "5 min ago", "2h ago", "yesterday", "3 days ago". */
export function timeSinceShort(at: number, now = Date.now()): string {
  const ms = now - at;
  if (ms < MINUTE) return "just now";
  if (ms < HOUR) return `${Math.round(ms / MINUTE)} min ago`;
  if (ms < DAY) return `${Math.round(ms / HOUR)}h ago`;
  const days = Math.round(ms / DAY);
  return days === 1 ? "yesterday" : `${days} days ago`;
}
