// The rules of the AI picks step, apart from its screen: which AIs there are,
// what is found and preselected, what the second sub-step counts and says,
// and which AI the bots are pointed at.
import type { Answer } from "../../api/commandCall";
import { counted, errorText, list } from "../frame/answers";

export type Ai = { id: string; name: string; blurb: string; source: string | null };

export const MAIN_AIS: readonly Ai[] = [
  { id: "claude_code", name: "Claude Code", blurb: "Runs on your Claude plan.", source: "claude" },
  { id: "codex", name: "Codex / ChatGPT", blurb: "Runs on your ChatGPT plan.", source: "codex" },
  { id: "grok", name: "Grok", blurb: "Runs on your Grok plan. Works for Grok Bot agents too.", source: null },
];

const AGENT_BLURB = "Its agents, memory and schedules come in as bots. They run on the AI you pick above.";

export const AGENT_APPS: readonly Ai[] = [
  { id: "hermes", name: "Hermes Agent", blurb: AGENT_BLURB, source: "hermes" },
  { id: "openclaw", name: "OpenClaw", blurb: AGENT_BLURB, source: "openclaw" },
];

export type Picks = Record<string, boolean>;

const installed = (detect: Answer, id: string) => detect?.[id]?.installed === true;

/** What detection found, per AI id; Grok counts as found when Grok Bot is. */
export function foundOnComputer(detect: Answer): Picks {
  return {
    claude_code: installed(detect, "claude_code"),
    codex: installed(detect, "codex"),
    grok: installed(detect, "grok") || installed(detect, "grok_bot"),
    grok_itself: installed(detect, "grok"),
    grok_bot: installed(detect, "grok_bot"),
    hermes: installed(detect, "hermes"),
    openclaw: installed(detect, "openclaw"),
  };
}

function storedPicks(stored: string | null): unknown {
  try {
    return stored === null ? null : JSON.parse(stored);
  } catch {
    return null;
  }
}

/** The first ticks, from the picks stored last time, else from what was found. */
export function preselect(detect: Answer, stored: string | null, demo: boolean): Picks {
  const found = foundOnComputer(detect);
  const last = demo ? null : storedPicks(stored);
  const picks: Picks = {};
  for (const ai of MAIN_AIS) picks[ai.id] = Array.isArray(last) ? last.includes(ai.id) : found[ai.id];
  if (!MAIN_AIS.some((ai) => picks[ai.id])) picks.claude_code = true;
  for (const app of AGENT_APPS) picks[app.id] = found[app.id];
  return picks;
}

export type EngineFix = { kind?: string; label?: string; command?: string; url?: string };
export type EngineCheck = {
  engine: string; found?: boolean; signed_in?: boolean; ready: boolean; summary?: string; reason?: string; fix?: EngineFix;
};

export function checkFromAnswer(ai: string, answer: Answer): EngineCheck {
  const a = answer !== null && typeof answer === "object" ? answer : {};
  return { ...a, engine: typeof a.engine === "string" ? a.engine : ai, ready: a.ready === true };
}

/** The result the page makes up when the check itself failed. */
export function failedCheck(ai: string, error: unknown): EngineCheck {
  return {
    engine: ai, found: false, signed_in: false, ready: false,
    reason: errorText(error, "Tavro could not check this AI."), fix: { kind: "retry", label: "Check again" },
  };
}

/** The bot AI mode to set once the step ends, or null to leave it. */
export function botModeToSet(current: unknown, ready: readonly string[]): string | null {
  if (current === "open_model" || (typeof current === "string" && ready.includes(current))) return null;
  return ["claude_code", "codex", "grok"].find((id) => ready.includes(id)) ?? null;
}

export type BotItem = { id: string; name?: string; exists?: boolean; fresh?: boolean };
export type BotScan = { loading: true } | { loading: false; items: BotItem[]; error?: string };
export type Server = {
  id: string; name?: string; from?: string; from_label?: string; where?: string;
  exists?: boolean; disabled?: boolean; duplicate?: boolean; needs?: unknown[];
};
export type AppsScan = null | { loading: true } | { loading: false; servers: Server[]; error?: boolean };

export const firstBotTicks = (items: BotItem[]) => items.filter((i) => !i.exists && !i.fresh).map((i) => i.id);

export function serversFromAnswer(answer: Answer): Server[] {
  return list<Server>(answer?.servers).filter((s) => !s.duplicate);
}

export const firstAppTicks = (servers: Server[]) =>
  servers.filter((s) => !s.exists && !s.disabled && s.from !== "claude_code").map((s) => s.id);

/** "3 bots", "1 app", or both joined by " and ". */
export function thingsToBringIn(bots: number, apps: number): string {
  return [bots > 0 && counted(bots, "bot"), apps > 0 && counted(apps, "app")].filter(Boolean).join(" and ");
}

type Summary = { looking: boolean; bots: number; apps: number; stepLeft: boolean };

export function botsTitle({ looking, bots, apps, stepLeft }: Summary): string {
  if (looking) return "Looking for your bots";
  if (bots > 0) return `We found ${counted(bots, "bot")}`;
  if (apps > 0) return `We found ${counted(apps, "app")}`;
  return stepLeft ? "Almost there" : "You're ready to go";
}

export function botsSubLine({ looking, bots, apps, stepLeft }: Summary): string {
  if (looking) return "Reading your AI apps on this computer. Nothing is uploaded or changed.";
  if (bots > 0 || apps > 0) {
    return "They come into Tavro when you continue, and the originals stay where they are. Anything on a schedule " +
      "stays off until you turn it on.";
  }
  return stepLeft ? "Do the step below, or carry on and finish it later in Settings." : "Your first bot is waiting.";
}
