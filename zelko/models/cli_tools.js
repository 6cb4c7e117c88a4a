// The AI command-line tools the user may already pay for (Claude Code, Codex,
// Grok): where each is found, whether it is signed in, and running one.
// Programs are found through `context.programs` and run through
// `context.commands`, which tests replace; nothing waits synchronously on a
// child process.
import { execFile } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { homeDir } from "../core/data_dir.js";
import { programsOf } from "./local_servers.js";

const VERSION_TIMEOUT_MS = 10_000;
const MAX_OUTPUT_BYTES = 1 << 20;

// Each tool: its program, the variable that moves its configuration, the
// command that installs it, the sign-in command, the files under its home
// folder that show a stored sign-in, and whether it can be started with its
// file and shell tools off.
export const CLI_TOOLS = {
  claude_code: {
    name: "Claude Code", program: "claude", configEnv: "CLAUDE_CONFIG_DIR", install: "npm install -g @anthropic-ai/claude-code",
    login: "claude login", home: ".claude", signedIn: [".credentials.json"], readOnly: true,
  },
  codex: {
    name: "Codex", program: "codex", configEnv: "CODEX_HOME", install: "npm install -g @openai/codex",
    login: "codex login", home: ".codex", signedIn: ["auth.json"], readOnly: true,
  },
  grok: {
    name: "Grok", program: "grok", configEnv: "GROK_HOME", install: "npm install -g @vibe-kit/grok-cli",
    login: "grok login", home: ".grok", signedIn: ["auth.json"], readOnly: false,
  },
};

// The key in CLI_TOOLS of an AI identifier: Grok through the Agent Client
// Protocol is the same program.
export function cliToolKey(ai) {
  return ai === "grok_acp" ? "grok" : ai;
}

export function cliToolOf(ai) {
  return CLI_TOOLS[cliToolKey(ai)] ?? null;
}

// Whether a tool may be given text from outside (notes, mails, a bot's
// reply): only one that runs with its file and shell tools off, since such
// text may be written to talk a tool into running commands.
export function takesOutsideText(ai) {
  return cliToolOf(ai)?.readOnly === true;
}

// Runs a program with its arguments as they are, never through a shell. Its
// standard input gets `input` and is closed, so a tool that reads it never
// waits for more; past `timeoutMs`, or past `maxBytes` of output, it is killed.
export const systemCommands = {
  run(file, args, { timeoutMs, cwd, input = "", maxBytes = MAX_OUTPUT_BYTES }) {
    return new Promise((resolve) => {
      const child = execFile(
        file,
        args,
        { timeout: timeoutMs, killSignal: "SIGKILL", maxBuffer: maxBytes, cwd, encoding: "utf8" },
        (error, stdout, stderr) =>
          resolve({
            code: error ? (typeof error.code === "number" ? error.code : 1) : 0,
            stdout,
            stderr,
            timedOut: error?.killed === true && error.code !== "ERR_CHILD_PROCESS_STDIO_MAXBUFFER",
            overflow: error?.code === "ERR_CHILD_PROCESS_STDIO_MAXBUFFER",
          }),
      );
      // A tool that exits without reading its input must not fail the run.
      child.stdin?.on("error", () => {});
      child.stdin?.end(input);
    });
  },
};

export function commandsOf(context) {
  return context.commands ?? systemCommands;
}

export function homeOf(context) {
  return context.home ?? homeDir();
}

// Whether a tool's configuration folder holds a stored sign-in.
export function signedInAt(folder, tool) {
  return tool.signedIn.some((name) => fs.existsSync(path.join(folder, name)));
}

// { installed, signed_in, file } of one tool, without running it.
export function findTool(context, ai) {
  const tool = cliToolOf(ai);
  const file = tool ? programsOf(context).find(tool.program) : null;
  if (!file) return { installed: false, signed_in: false, file: null };
  return { installed: true, signed_in: signedInAt(path.join(homeOf(context), tool.home), tool), file };
}

// { installed, signed_in, version, file } of one tool.
export async function toolState(context, ai) {
  const found = findTool(context, ai);
  if (!found.installed) return { ...found, version: null };
  const ran = await commandsOf(context).run(found.file, ["--version"], { timeoutMs: VERSION_TIMEOUT_MS });
  const version = ran.code === 0 ? String(ran.stdout).trim().split("\n")[0] || null : null;
  return { ...found, version };
}
