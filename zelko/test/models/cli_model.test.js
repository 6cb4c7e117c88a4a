// A model turn through a linked AI command-line tool, run as the real tool
// would be: stand-in programs record their arguments, working folder and
// input, and answer the way each tool prints.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { test } from "node:test";
import { runCliTurn } from "../../models/cli_model.js";
import { configuredChatModel, LOCAL_MODELS_ONLY_TEXT, noModelText, NO_TOOL_LINKED_TEXT } from "../../models/config.js";
import { setSetting } from "../../core/settings.js";
import { STORAGE_MODE_SETTING } from "../../core/storage_mode.js";
import { scratchFolder } from "../scratch.js";
import { modelsContext } from "./fakes.js";
import { signIn, standInTool } from "./cli_stand_ins.js";

// Quotes, a command substitution and a separator: a shell would act on them.
const PROMPT = `Note "plans" $(touch pwned) ; echo hacked > pwned2 \`id\``;
const SYSTEM = "Answer only a JSON array.";

test("each tool gets its read-only switches and the prompt untouched, runs in a fresh folder that goes, and its answer is read its way", async (t) => {
  const cases = [
    {
      ai: "claude_code",
      args: ["-p", "--output-format", "json", "--tools", "", "--strict-mcp-config", "--permission-mode", "plan", "--system-prompt", SYSTEM],
      input: PROMPT,
    },
    { ai: "codex", args: ["exec", "--sandbox", "read-only", "--skip-git-repo-check", "--output-last-message"], input: `${SYSTEM}\n\n${PROMPT}` },
    { ai: "grok", args: ["-p", `${SYSTEM}\n\n${PROMPT}`], input: "" },
  ];
  for (const c of cases) {
    const folder = scratchFolder(t);
    const tool = standInTool(folder, c.ai, `return "[\\"The shed key hangs by the door.\\"]";`);
    const answer = await runCliTurn({}, { ai: c.ai, file: tool.file }, { system: SYSTEM, prompt: PROMPT });
    assert.equal(answer, '["The shed key hangs by the door."]', c.ai);
    const [run] = tool.runs();
    assert.deepEqual(run.args.slice(0, c.args.length), c.args, c.ai);
    assert.equal(run.input, c.input, c.ai);
    if (c.ai === "codex") assert.equal(run.args.at(-1), "-", "codex reads the prompt from its input");
    assert.ok(run.cwd.startsWith(os.tmpdir()) && run.cwd !== process.cwd(), c.ai);
    assert.equal(fs.existsSync(run.cwd), false, `${c.ai}'s working folder is removed`);
  }
});

test("the model is asked for by name only when one is given", async (t) => {
  const tool = standInTool(scratchFolder(t), "claude_code");
  await runCliTurn({}, { ai: "claude_code", file: tool.file, model: "haiku" }, { prompt: "Title?" });
  await runCliTurn({}, { ai: "claude_code", file: tool.file }, { prompt: "Title?" });
  const [named, plain] = tool.runs();
  assert.deepEqual(named.args.slice(-2), ["--model", "haiku"]);
  assert.equal(plain.args.includes("--model"), false);
});

test("a tool that answers nothing in time is killed and the turn fails as a passing one", async (t) => {
  const tool = standInTool(scratchFolder(t), "codex", `await new Promise(() => setInterval(() => {}, 1000)); return null;`);
  const started = Date.now();
  await assert.rejects(runCliTurn({}, { ai: "codex", file: tool.file }, { prompt: "x", timeoutMs: 500 }), {
    code: "MODEL_TIMEOUT",
    message: "Codex did not answer in time",
  });
  assert.ok(Date.now() - started < 5_000);
  const [{ pid, cwd }] = tool.runs();
  assert.throws(() => process.kill(pid, 0), { code: "ESRCH" });
  assert.equal(fs.existsSync(cwd), false);
});

test("a failing tool's own words become the error, and a plan's limit passes", async (t) => {
  const cases = [
    {
      ai: "claude_code",
      behave: `process.stdout.write(JSON.stringify({ type: "result", is_error: true, result: "Claude AI usage limit reached" })); process.exit(1);`,
      code: "MODEL_BUSY",
      message: "Claude Code failed: Claude AI usage limit reached",
    },
    { ai: "codex", behave: `process.stderr.write("error: not logged in\\n"); process.exit(2);`, code: "MODEL_REFUSED", message: "Codex failed: error: not logged in" },
    { ai: "grok", behave: `process.exit(3);`, code: "MODEL_REFUSED", message: "Grok failed" },
    { ai: "grok", behave: `return "";`, code: "MODEL_REFUSED", message: "Grok gave no text" },
    { ai: "grok", behave: `process.stdout.write("x".repeat(2 << 20)); return null;`, code: "MODEL_REFUSED", message: "Grok answered more than a reply can hold" },
  ];
  for (const c of cases) {
    const tool = standInTool(scratchFolder(t), c.ai, c.behave);
    await assert.rejects(runCliTurn({}, { ai: c.ai, file: tool.file }, { prompt: "x" }), { code: c.code, message: c.message }, c.message);
  }
  await assert.rejects(runCliTurn({}, { ai: "claude_code", file: path.join(scratchFolder(t), "claude") }, { prompt: "x" }), {
    message: "Claude Code failed",
  });
});

function subscriptionContext(t, settings, { installed = true, signedIn = true } = {}) {
  const bin = scratchFolder(t);
  const tool = standInTool(bin, "claude_code", `return "Planning, roadmap";`);
  const context = modelsContext(t, { programs: { find: (name) => (installed && name === "claude" ? tool.file : null), running: () => false, start: () => {} } });
  if (signedIn) signIn(context.home, "claude_code");
  fs.writeFileSync(path.join(context.dataDir, "local-models.json"), JSON.stringify({ aiMode: "subscription", engineChosen: true, ...settings }));
  return { context, tool };
}

test("in subscription mode the linked tool is the chat model, and without it the text says what is missing", async (t) => {
  const { context, tool } = subscriptionContext(t, { subscriptionEngine: "claude_code" });
  const model = await configuredChatModel(context);
  assert.deepEqual([model.provider, model.model], ["claude_code", "Claude Code"]);
  assert.equal(await model.chat({ system: "Suggest tags.", prompt: "Q3 goals" }), "Planning, roadmap");
  assert.equal(tool.runs()[0].input, "Q3 goals");

  const cases = [
    [{ subscriptionEngine: null }, {}, NO_TOOL_LINKED_TEXT],
    [{ subscriptionEngine: "claude_code" }, { installed: false }, /^Claude Code is not installed on this computer\. Install it with npm install -g @anthropic-ai\/claude-code/],
    [{ subscriptionEngine: "claude_code" }, { signedIn: false }, "Claude Code is installed but not signed in. Run claude login in a terminal, then try again."],
    [{ subscriptionEngine: "grok" }, {}, /^Grok's command-line tool cannot be started with its command tools off, so Tavro does not give it your notes\./],
  ];
  for (const [settings, tools, text] of cases) {
    const { context } = subscriptionContext(t, settings, tools);
    assert.equal(await configuredChatModel(context), null);
    if (typeof text === "string") assert.equal(await noModelText(context), text);
    else assert.match(await noModelText(context), text);
  }
});

test("local mode hands no note to a linked tool", async (t) => {
  const { context, tool } = subscriptionContext(t, { subscriptionEngine: "claude_code" });
  setSetting(context.db, STORAGE_MODE_SETTING, "local");
  assert.equal(await configuredChatModel(context), null);
  assert.equal(await noModelText(context), LOCAL_MODELS_ONLY_TEXT);
  assert.deepEqual(tool.runs(), []);
});
