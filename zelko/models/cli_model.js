// One turn of a language model run through an AI command-line tool: the tool
// gets a system text and a prompt and answers text, with its file and shell
// tools off where it has a switch for that, in a fresh empty folder that is
// removed when it ends, within a time limit. Answers the text or throws.
import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { modelError } from "./http.js";
import { cliToolKey, cliToolOf, commandsOf } from "./cli_tools.js";

const setting = Number(process.env.TAVRO_CLI_TIMEOUT_MS);
// A turn starts the tool afresh, so it is given longer than a server's answer.
export const CLI_TIMEOUT_MS = Number.isFinite(setting) && setting > 0 ? setting : 180_000;
const ANSWER_FILE = "answer.txt";
const MAX_ERROR_CHARS = 300;
const LIMIT = /limit|quota|rate.?limit|overloaded|\b429\b/i;

const withSystem = ({ system, prompt }) => (system ? `${system}\n\n${prompt}` : prompt);
const modelArgs = (model) => (model ? ["--model", model] : []);

// Per tool: its arguments, what goes to its standard input, and how its
// output gives the answer. Claude Code takes the prompt on its input with no
// built-in tools, no MCP servers but those named (none) and in plan mode;
// Codex reads it from its input ("-") in its read-only sandbox and writes its
// last message to a file; Grok's command line takes the prompt only as an
// argument and has no switch that turns its tools off, so it runs without
// any approval switch in the empty folder.
const TURNS = {
  claude_code: {
    args: ({ system, model }) => [
      "-p", "--output-format", "json", "--tools", "", "--strict-mcp-config", "--permission-mode", "plan",
      ...(system ? ["--system-prompt", system] : []), ...modelArgs(model),
    ],
    input: ({ prompt }) => prompt,
    async answer(ran) {
      let reply;
      try {
        reply = JSON.parse(String(ran.stdout));
      } catch {
        return { failed: ran.code !== 0, text: ran.code !== 0 ? String(ran.stderr) : "" };
      }
      return { failed: ran.code !== 0 || reply?.is_error === true, text: String(reply?.result ?? "") };
    },
  },
  codex: {
    args: ({ model, folder }) => [
      "exec", "--sandbox", "read-only", "--skip-git-repo-check", "--output-last-message", path.join(folder, ANSWER_FILE),
      ...modelArgs(model), "-",
    ],
    input: withSystem,
    async answer(ran, folder) {
      if (ran.code !== 0) return { failed: true, text: String(ran.stderr) };
      const written = await fs.readFile(path.join(folder, ANSWER_FILE), "utf8").catch(() => "");
      return { failed: false, text: written.trim() !== "" ? written : String(ran.stdout) };
    },
  },
  grok: {
    args: (turn) => ["-p", withSystem(turn), ...modelArgs(turn.model)],
    input: () => "",
    async answer(ran) {
      return { failed: ran.code !== 0, text: String(ran.code !== 0 ? ran.stderr : ran.stdout) };
    },
  },
};

function lastLines(text) {
  const clean = text.trim();
  return clean.length > MAX_ERROR_CHARS ? `…${clean.slice(-MAX_ERROR_CHARS)}` : clean;
}

// A plan's limit passes, like a busy server; any other failure repeats.
function failure(name, text) {
  const detail = lastLines(text);
  return modelError(detail ? `${name} failed: ${detail}` : `${name} failed`, LIMIT.test(detail) ? "MODEL_BUSY" : "MODEL_REFUSED");
}

// `tool` is { ai, file, model }: the AI identifier, the program found for
// it and the model to ask for, or null for the tool's own default.
export async function runCliTurn(context, tool, { system = "", prompt, timeoutMs = CLI_TIMEOUT_MS }) {
  const turn = TURNS[cliToolKey(tool.ai)];
  const name = cliToolOf(tool.ai)?.name;
  if (!turn || !name) throw new Error(`Unknown AI: ${tool.ai}.`);
  const folder = await fs.mkdtemp(path.join(os.tmpdir(), "tavro-ai-"));
  try {
    const parts = { system, prompt, model: tool.model ?? null, folder };
    const ran = await commandsOf(context).run(tool.file, turn.args(parts), { timeoutMs, cwd: folder, input: turn.input(parts) });
    if (ran.timedOut) throw modelError(`${name} did not answer in time`, "MODEL_TIMEOUT");
    if (ran.overflow) throw modelError(`${name} answered more than a reply can hold`, "MODEL_REFUSED");
    const { failed, text } = await turn.answer(ran, folder);
    if (failed) throw failure(name, text);
    if (text.trim() === "") throw modelError(`${name} gave no text`, "MODEL_REFUSED");
    return text.trim();
  } finally {
    await fs.rm(folder, { recursive: true, force: true });
  }
}
