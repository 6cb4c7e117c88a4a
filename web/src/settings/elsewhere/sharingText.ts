// What the memory pages say about the AI apps' connectors and about Grok
// Bot's chats.
export type Reach = { installed?: boolean; apps?: unknown };

const SHOWN_NAMES = 8;

export function reachLine(reach: Reach | undefined): string {
  if (!reach?.installed) return "Not on this computer";
  const names = Array.isArray(reach.apps) ? reach.apps.filter((name): name is string => typeof name === "string") : [];
  if (names.length === 0) return "No connectors added yet";
  const more = names.length - SHOWN_NAMES;
  return names.slice(0, SHOWN_NAMES).join(", ") + (more > 0 ? ` and ${more} more` : "");
}

export type SharingState = { on?: boolean; reach?: Record<string, Reach>; webhook_url?: string; key_set?: boolean; mcp_url?: string | null };

export const GROK_BOT_MEMORY_LINE = "Send this line to any Grok Bot chat. Tavro can't confirm the link from here, because it is made in Grok Bot's cloud.";
export const GROK_BOT_NO_SERVER_LINE = "Set up Tavro's team server first: Grok Bot's chats reach your memory through its MCP endpoint.";

// The team server's endpoint only reads the cloud memory (the cloud copy has
// no review inbox for a save), so the line asks for reading alone.
export const grokBotLine = (mcpUrl: string) =>
  `Add a custom MCP server called Tavro at ${mcpUrl} and connect it, so you can read my Tavro memories.`;

export const GROK_BOT_URL = "https://grokbot.app";
