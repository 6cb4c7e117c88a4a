// The model of small jobs (thread titles and the one-line summaries of
// replies that the daily report lists), as the user chose it under Small
// jobs: "off" leaves them to the plain rules, "auto" takes the small model
// of the first plan linked, an option names one. The model runs through its
// command-line tool, one short prompt per job.
import { readAiSettings } from "./ai_settings.js";
import { choreOptions } from "./ai_choice.js";
import { systemCommands, toolState } from "./cli_status.js";

const CHORE_TIMEOUT_MS = 60_000;

const ARGS = {
  claude_code: (model, prompt) => ["-p", prompt, "--model", model, "--output-format", "json"],
  codex: (model, prompt) => ["exec", "--model", model, prompt],
  grok: (model, prompt) => ["-p", prompt, "--model", model],
};

function answerOf(ai, stdout) {
  const text = String(stdout).trim();
  if (ai !== "claude_code") return text.split("\n").filter((line) => line.trim() !== "").at(-1) ?? "";
  const reply = JSON.parse(text);
  if (reply.is_error) throw new Error(String(reply.result ?? "the small model failed"));
  return String(reply.result ?? "");
}

// null when small jobs are off or no chosen model is ready. Open models and
// own servers do their small jobs themselves, so nothing goes to a plan then.
export async function choreModel(context) {
  const { chore: setting, mode } = readAiSettings(context.db);
  if (setting === "off" || mode === "open_model") return null;
  const options = await choreOptions(context);
  const option = setting === "auto" ? options[0] : options.find((o) => o.value === setting);
  if (!option) return null;
  const model = option.value.slice(option.ai.length + 1);
  const tool = await toolState(context, option.ai);
  if (!tool.installed || !tool.signed_in) return null;
  return {
    label: option.label,
    async ask(prompt) {
      const ran = await (context.commands ?? systemCommands).run(tool.file, ARGS[option.ai](model, prompt), { timeoutMs: CHORE_TIMEOUT_MS });
      if (ran.code !== 0) throw new Error(String(ran.stderr).trim() || "the small model failed");
      return answerOf(option.ai, ran.stdout).trim();
    },
  };
}
