// The model of small jobs (thread titles and the one-line summaries of
// replies that the daily report lists), as the user chose it under Small
// jobs: "off" leaves them to the plain rules, "auto" takes the small model
// of the first plan linked, an option names one. The model runs through its
// command-line tool, one short prompt per job.
import { readAiSettings } from "./ai_settings.js";
import { choreOptions } from "./ai_choice.js";
import { runCliTurn } from "../../models/cli_model.js";
import { findTool } from "../../models/cli_tools.js";

const CHORE_TIMEOUT_MS = 60_000;

// null when small jobs are off or no chosen model is ready. Open models and
// own servers do their small jobs themselves, so nothing goes to a plan then.
export async function choreModel(context) {
  const { chore: setting, mode } = readAiSettings(context.db);
  if (setting === "off" || mode === "open_model") return null;
  const options = await choreOptions(context);
  const option = setting === "auto" ? options[0] : options.find((o) => o.value === setting);
  if (!option) return null;
  const model = option.value.slice(option.ai.length + 1);
  const tool = findTool(context, option.ai);
  if (!tool.installed || !tool.signed_in) return null;
  return {
    label: option.label,
    ask: (prompt) => runCliTurn(context, { ai: option.ai, file: tool.file, model }, { prompt, timeoutMs: CHORE_TIMEOUT_MS }),
  };
}
