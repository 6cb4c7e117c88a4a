// The AI-choice answers of the bots routes as our server gives them, each
// whole: a check names the members it is about, the rest are those of a
// fresh install.

type Members = Record<string, unknown>;
type Subscription = "claude_code" | "codex" | "grok";

const SUBSCRIPTIONS: Record<Subscription, { name: string; tag: string; login: string; models: { id: string; label: string; line: string }[] }> = {
  claude_code: {
    name: "Claude", tag: "Claude Code", login: "claude login",
    models: [
      { id: "sonnet", label: "Claude Sonnet", line: "Quick and capable, the usual choice" },
      { id: "opus", label: "Claude Opus", line: "The most capable, uses more of your plan" },
      { id: "haiku", label: "Claude Haiku", line: "The quickest, lightest on your plan" },
    ],
  },
  codex: {
    name: "ChatGPT", tag: "Codex", login: "codex login",
    models: [
      { id: "gpt-5-codex", label: "GPT-5 Codex", line: "Made for work on code and files" },
      { id: "gpt-5", label: "GPT-5", line: "The general model of your plan" },
      { id: "gpt-5-mini", label: "GPT-5 mini", line: "Quicker and lighter on your plan" },
    ],
  },
  grok: {
    name: "Grok", tag: "Grok", login: "grok login",
    models: [
      { id: "grok-4", label: "Grok 4", line: "The most capable Grok" },
      { id: "grok-code-fast-1", label: "Grok Code Fast", line: "Quick, for code and small jobs" },
    ],
  },
};

type GroupMembers = Members & { installed?: boolean; signedIn?: boolean };

/** One subscription group of the model view: installed and signed in decide its state and summary. */
export function subscriptionGroup(ai: Subscription, { installed = true, signedIn = true, ...over }: GroupMembers = {}) {
  const tool = SUBSCRIPTIONS[ai];
  const state = !installed ? { state: "not_found", summary: null }
    : !signedIn ? { state: "not_signed_in", summary: `${tool.tag} found, not signed in: run ${tool.login}` }
      : { state: "ready", summary: `${tool.tag} found, signed in` };
  return {
    ai, name: tool.name, logo: ai, tag: tool.tag, installed, connected: installed && signedIn, ...state, blocked: false, acp: false,
    more_need_plan: false, models: tool.models, ...over,
  };
}

/**
 * The model view of bots_ai_models and bots_ai_choose. It lists every
 * subscription, in the server's order, each as `tools` says (not installed
 * unless named); no model set up unless `current` says otherwise.
 */
export const aiModelsView = (tools: Partial<Record<Subscription, GroupMembers>> = {}, over: Members = {}) => ({
  current: { ai: "open_model", model: null, preset: null, label: "No model set up", where: "", source: "app" },
  groups: (Object.keys(SUBSCRIPTIONS) as Subscription[]).map((ai) => subscriptionGroup(ai, tools[ai] ?? { installed: false })),
  open_groups: [],
  accounts: { claude_code: [], codex: [], grok: [] },
  bot_account: null,
  chat_account: null,
  locked: false,
  app_default: { cli_models: {} },
  ...over,
});

/** The Claude Code check of the settings block, as bots_claude_status answers for an installed, signed-in tool. */
export const claudeStatus = (over: Members = {}) => ({
  ok: true, version: "2.1.4 (Claude Code)", summary: "Claude Code 2.1.4 (Claude Code), signed in",
  steps: [
    { id: "installed", label: "Claude Code is installed", ok: true, skipped: false, detail: "2.1.4 (Claude Code)" },
    { id: "signed_in", label: "Signed in", ok: true, skipped: false, detail: "" },
    { id: "reply", label: "Answers a message", ok: false, skipped: true, detail: "" },
  ],
  error: null, needed: false, ...over,
});
