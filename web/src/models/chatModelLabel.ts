// The name and place of the model a chat runs on, from the bots model
// settings, the bot and the chat's current choice.
import { platformWords } from "../ui";

export type ModelInfo = {
  settings?: { mode?: string; preset?: string; model?: string; scope?: string };
  providers?: { id: string; name?: string; here?: boolean; models?: { id: string; label?: string }[] }[];
};
export type Current = { ai?: string; model?: string; preset?: string; label?: string; where?: string; source?: string };
export type ChatLabel = { name: string; where?: string; open: boolean; ai?: string; here?: boolean };

const CLAUDE_FAMILIES: Record<string, string> = { fable: "Fable 5.2", opus: "Opus 5.5", sonnet: "Sonnet 5.5", haiku: "Haiku 5.5" };

export function claudeName(model: unknown): string {
  const text = typeof model === "string" ? model : "";
  const id = /^(opus|sonnet|haiku|fable|claude-)/.test(text) ? text : "sonnet";
  const word = id.startsWith("claude-") ? id : id.split("-")[0].toLowerCase();
  return `Claude ${CLAUDE_FAMILIES[word] ?? word.charAt(0).toUpperCase() + word.slice(1)}`;
}

const ENGINE_NAMES: Record<string, string> = { grok: "Grok", grok_acp: "Grok (ACP)", codex: "ChatGPT (Codex)" };

export function chatModelLabel(info: ModelInfo | null | undefined, bot: { model?: string } | null, current?: Current | null): ChatLabel | null {
  if (!bot) return null;
  const claude = claudeName(bot.model);
  if (current?.ai && current.ai !== "open_model")
    return { name: current.label || ENGINE_NAMES[current.ai] || claude, where: current.where, open: false, ai: current.ai };
  if (current?.ai === "open_model" && current.preset && current.label)
    return { name: current.label, where: current.where, open: true, ai: "open_model" };
  const settings = info?.settings;
  if (settings?.mode === "grok") return { name: "Grok", where: "Grok CLI", open: false, ai: "grok" };
  if (settings?.mode === "codex") return { name: "ChatGPT (Codex)", where: "Codex", open: false, ai: "codex" };
  return defaultModelLabel(info, claude, false);
}

/** What a routine of the bot runs on: routines follow the open model unless it is kept for chats only. */
export function routineModelLabel(info: ModelInfo | null | undefined, bot: { model?: string } | null): ChatLabel {
  return defaultModelLabel(info, claudeName(bot?.model), true);
}

function defaultModelLabel(info: ModelInfo | null | undefined, claude: string, forRoutine: boolean): ChatLabel {
  const settings = info?.settings;
  if (!settings || settings.mode !== "open_model" || (forRoutine && settings.scope === "chats_only"))
    return { name: claude, where: "Claude Code", open: false, ai: "claude_code" };
  const provider = info?.providers?.find((p) => p.id === settings.preset);
  const model = provider?.models?.find((m) => m.id === settings.model);
  const name = model?.label || model?.id || settings.model || "Open model";
  const where = provider?.here ? `This ${platformWords().machine}` : provider?.name;
  return { name, where, open: true, ai: "open_model", here: provider?.here };
}
