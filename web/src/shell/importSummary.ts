// What the shared-setup dialog says about a pack found by its import code.
import type { Answer } from "../api/commandCall";

const TYPE_ORDER = ["skill", "agent", "command", "mcp", "memory", "plugin", "claude-md", "pack"];
const TYPE_LABELS: Record<string, string> = {
  skill: "Skill", agent: "Agent", command: "Command", memory: "Memory", mcp: "MCP server",
  plugin: "Plugin", "claude-md": "CLAUDE.md", pack: "Pack",
};

/** One item the pack installs, by name; an MCP server with the command it runs. */
export type PackItem = { label: string; name: string; command: string | null };

export type PackSummary = {
  name: string;
  description: string;
  count: number;
  lines: string[];
  items: PackItem[];
};

const plural = (n: number, one: string) => `${n} ${one}${n === 1 ? "" : "s"}`;

const text = (value: unknown) => (typeof value === "string" && value.trim() !== "" ? value.trim() : null);

// An argument as a shell would need it written to be read back as one word.
const shellWord = (word: string) => (/^[\w@%+=:,./-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`);

function commandOf(item: Record<string, unknown>): string | null {
  const config = item.config && typeof item.config === "object" ? (item.config as Record<string, unknown>) : {};
  const command = text(item.command) ?? text(config.command);
  if (command === null) return null;
  const args = Array.isArray(item.args) ? item.args : Array.isArray(config.args) ? config.args : [];
  return [command, ...args.map(String)].map(shellWord).join(" ");
}

function packItems(answer: Answer): PackItem[] {
  if (!Array.isArray(answer?.items)) return [];
  return answer.items
    .filter((item: unknown): item is Record<string, unknown> => item !== null && typeof item === "object")
    .map((item: Record<string, unknown>) => {
      const type = text(item.type) ?? "item";
      return {
        label: TYPE_LABELS[type] ?? type,
        name: text(item.name) ?? text(item.title) ?? text(item.key) ?? "(unnamed)",
        command: type === "mcp" ? commandOf(item) : null,
      };
    });
}

export function summarizePack(answer: Answer): PackSummary {
  const counts: Record<string, number> =
    answer?.counts && typeof answer.counts === "object" ? answer.counts : {};
  const types = [
    ...TYPE_ORDER.filter((t) => t in counts),
    ...Object.keys(counts).filter((t) => !TYPE_ORDER.includes(t)),
  ].filter((t) => typeof counts[t] === "number" && counts[t] > 0);
  const counted = types.reduce((sum, t) => sum + counts[t], 0);
  const count =
    typeof answer?.itemCount === "number" ? answer.itemCount : Array.isArray(answer?.items) ? answer.items.length : counted;
  return {
    name: answer?.pack?.name || "Untitled pack",
    description: answer?.pack?.description || "",
    count,
    lines: types.map((t) => plural(counts[t], TYPE_LABELS[t] ?? t)),
    items: packItems(answer),
  };
}

const SIGNED_OUT = /not signed in|unauthorized|401|sign in|no active|no session/i;

export function importFailureText(error: unknown): string {
  const text = typeof error === "string" && error !== "" ? error : "Import failed.";
  return SIGNED_OUT.test(text) ? "Sign in on the Team tab to import, or use Copy manual setup on the web page." : text;
}
