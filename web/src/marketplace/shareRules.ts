// The share screen's rules: when an error asks the user to sign in, what a
// public link carries, and where a shared pack has its page.
import { api } from "../api";

const SIGN_IN_WORDS = ["not signed in", "not on a team", "unauthorized", "401", "sign in", "no active", "no session"];

export function isSignInError(error: unknown): boolean {
  const text = String(error ?? "").toLowerCase();
  return SIGN_IN_WORDS.some((word) => text.includes(word));
}

export type ShareChoices = {
  agents: boolean; skills: boolean; commands: boolean; mcp: boolean; buckets?: string[];
};

export async function buildShareSelection(choices: ShareChoices, listed: boolean, category: string) {
  const selection: Record<string, unknown> = {
    agents: choices.agents !== false,
    skills: choices.skills !== false,
    commands: choices.commands !== false,
    mcp: choices.mcp === true,
  };
  if (Array.isArray(choices.buckets)) selection.buckets = choices.buckets;
  if (choices.mcp === true) {
    try {
      const answer = await api.claudeMcpList();
      const servers: unknown[] = Array.isArray(answer?.servers) ? answer.servers : [];
      const names = servers
        .map((s) => (s && typeof s === "object" ? (s as Record<string, unknown>) : {}))
        .map((s) => String(s.name || s.key || ""))
        .filter((name) => name !== "");
      if (names.length > 0) selection.includeMcp = names;
    } catch {
      // without the server list the link carries no MCP servers by name
    }
  }
  selection.listed = listed;
  if (listed) selection.category = category.trim() || null;
  return selection;
}


export const plural = (n: number, one: string) => `${n} ${one}${n === 1 ? "" : "s"}`;
export const underscoresAsSpaces = (v: unknown) => String(v ?? "").replace(/_/g, " ");
export const messageOf = (e: unknown) => (e instanceof Error ? e.message : String(e ?? ""));
