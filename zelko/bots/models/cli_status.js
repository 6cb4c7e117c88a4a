// The AI command-line tools on this computer (Claude Code, Codex, Grok) as
// the bots' screens show them: whether each is installed and signed in, and,
// when asked, whether it answers one short message, run the way every model
// turn of a tool runs.
import { CLI_TOOLS, cliToolKey, findTool, homeOf, toolState } from "../../models/cli_tools.js";
import { runCliTurn } from "../../models/cli_model.js";
import { agentAppsFound } from "../imports/sources.js";
import { readAiSettings, readChoices } from "./ai_settings.js";

const TINY_TIMEOUT_MS = 120_000;
const STATUS_MAX_AGE_MS = 60_000;
const TINY_PROMPT = "Reply with the word OK.";

// The state word of one tool, as the subscriptions panel and the agents
// check show it, and its one-line detail.
export function subscriptionState(ai, { installed, signed_in }) {
  const tool = CLI_TOOLS[ai];
  if (!installed) return { state: "not_found", summary: null };
  if (!signed_in) return { state: "not_signed_in", summary: `${tool.name} found, not signed in: run ${tool.login}` };
  return { state: "ready", summary: `${tool.name} found, signed in` };
}

async function answersTiny(context, ai, file) {
  const answer = await runCliTurn(context, { ai, file }, { prompt: TINY_PROMPT, timeoutMs: TINY_TIMEOUT_MS }).catch(() => "");
  return /\bok\b/i.test(answer);
}

const cache = new WeakMap();

// The Claude status of the settings page and the banner. `error.code` and
// `needed` are what the banner reads, `error.action` what the settings block reads.
export async function bots_claude_status(params, context) {
  const fresh = params?.fresh === true;
  const tiny = params?.tiny === true;
  const held = cache.get(context.db);
  if (!fresh && !tiny && held && Date.now() - held.at < STATUS_MAX_AGE_MS) return { ...held.status, needed: claudeChosen(context.db) };
  const state = await toolState(context, "claude_code");
  const steps = [
    { id: "installed", label: "Claude Code is installed", ok: state.installed, skipped: false, detail: state.version ?? "" },
    { id: "signed_in", label: "Signed in", ok: state.signed_in, skipped: !state.installed, detail: "" },
    { id: "reply", label: "Answers a message", ok: false, skipped: true, detail: "" },
  ];
  let error = null;
  if (!state.installed)
    error = {
      code: "not_installed",
      action: "install",
      message: "Claude Code is not installed on this computer.",
      hint: "Install it, sign in once, then check again.",
    };
  else if (!state.signed_in)
    error = {
      code: "not_signed_in",
      action: "signin",
      message: "Claude Code is installed but not signed in.",
      hint: "Sign in once in a terminal, then check again.",
    };
  else if (tiny) {
    const answered = await answersTiny(context, "claude_code", state.file);
    Object.assign(steps[2], { ok: answered, skipped: false, detail: answered ? "" : "No answer" });
    if (!answered)
      error = {
        code: "no_reply",
        action: null,
        message: "Claude Code did not answer the test message.",
        hint: "Check your plan's limit and your connection, then try again.",
      };
  }
  const status = {
    ok: error === null,
    version: state.version,
    summary: state.installed ? `Claude Code${state.version ? ` ${state.version}` : ""}${state.signed_in ? ", signed in" : ""}` : "",
    steps,
    error,
  };
  cache.set(context.db, { at: Date.now(), status });
  return { ...status, needed: claudeChosen(context.db) };
}

// Whether the user picked Claude Code for all bots, a bot or a chat: only
// then is its absence worth a banner.
function claudeChosen(db) {
  const { bots, threads } = readChoices(db);
  const picks = [...Object.values(bots), ...Object.values(threads).flatMap((chats) => Object.values(chats))];
  return readAiSettings(db).mode === "claude_code" || picks.some((choice) => choice.ai === "claude_code");
}

function installedAndSignedIn(context, ai) {
  const { installed, signed_in } = findTool(context, ai);
  return { installed, signed_in };
}

// Connect button of the model menu: what is missing, with the command that fixes it.
export async function bots_engine_check(params, context) {
  const ai = cliToolKey(params?.engine);
  const tool = CLI_TOOLS[ai];
  if (!tool) return { ready: false, reason: `Unknown AI: ${params?.engine ?? "none"}.` };
  const state = await toolState(context, ai);
  if (!state.installed) return { ready: false, fix: { kind: "install", command: tool.install }, reason: `${tool.name} is not installed.` };
  if (!state.signed_in) return { ready: false, fix: { kind: "signin", command: tool.login }, reason: `${tool.name} is not signed in.` };
  if (params?.live === true && !(await answersTiny(context, ai, state.file)))
    return { ready: false, fix: { kind: "test", command: null }, reason: `${tool.name} did not answer the test message.` };
  return { ready: true };
}

// Each AI tool as the agents check sees it. Tools are looked at afresh on
// every call; `refresh` also drops the Claude status held for the banner.
export async function bots_agents_status(params, context) {
  if (params?.refresh === true) cache.delete(context.db);
  const agents = await Promise.all(
    Object.entries(CLI_TOOLS).map(async ([engine, tool]) => {
      const found = await toolState(context, engine);
      const { state, summary } = subscriptionState(engine, found);
      const fix =
        state === "not_found" ? { label: "Install", command: tool.install } : state === "not_signed_in" ? { label: "Sign in", command: tool.login } : null;
      return { engine, name: tool.name, state, found: found.installed, version: found.version, path: found.file, summary, fix };
    }),
  );
  return { agents };
}

export async function bots_ai_detect(_params, context) {
  const entries = Object.keys(CLI_TOOLS).map((ai) => [ai, installedAndSignedIn(context, ai)]);
  return { ...Object.fromEntries(entries), ...(await agentAppsFound(homeOf(context))) };
}

export const routes = {
  bots_claude_status,
  bots_codex_status: (_params, context) => installedAndSignedIn(context, "codex"),
  bots_grok_status: (_params, context) => installedAndSignedIn(context, "grok"),
  bots_engine_check,
  bots_ai_detect,
  bots_agents_status,
};
