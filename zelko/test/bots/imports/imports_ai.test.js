import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { tempFolder } from "../../helpers.js";
import { importsFixture } from "./imports_fixture.js";

// Fake command-line tools on PATH. Each records its arguments and working
// folder, then answers as the variable FAKE_MODE of its folder says.
const bin = tempFolder();
process.env.PATH = `${bin}${path.delimiter}${process.env.PATH}`;
const REPLY = '```json\n{"tavro_import":1,"name":"My Claude setup","instructions":"Review code carefully. Use sk-abcdefghijklmnopqrstuv for the model.","skills":[{"name":"tests","what":"Runs the tests"}],"memory":["Uses pnpm"],"routines":[]}\n```';

function fakeTool(name, script) {
  const file = path.join(bin, name);
  fs.writeFileSync(file, `#!/bin/sh\nprintf '%s\\n' "$PWD" "$@" > "${bin}/${name}.args"\n${script}\n`, { mode: 0o755 });
  return () => fs.rmSync(file, { force: true });
}

async function settled(fx, source) {
  for (;;) {
    const status = await fx.call("bots_importfrom_ai_status", { source });
    if (status.state !== "running") return status;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

test.after(() => fs.rmSync(bin, { recursive: true, force: true }));

test("without the tool on PATH the one-click import is not offered, and names its paste kind", async (t) => {
  const fx = importsFixture(t);
  assert.deepEqual(await fx.call("bots_importfrom_ai_ready", { source: "codex" }), { available: false, name: "Codex", kind: "codex", plan: "ChatGPT", engine: "codex" });
  const start = await fx.call("bots_importfrom_ai_start", { source: "codex" });
  assert.deepEqual([start.state, start.message], ["failed", "Codex is not installed on this computer."]);
  await assert.rejects(fx.call("bots_importfrom_ai_ready", { source: "hermes" }), /Unknown import source/);
});

test("the tool reads the setup read-only in the home folder, and its reply becomes a plan to apply", async (t) => {
  const fx = importsFixture(t);
  t.after(fakeTool("claude", `cat <<'EOF'\n${REPLY}\nEOF`));
  assert.equal((await fx.call("bots_importfrom_ai_ready", { source: "claude" })).available, true);
  assert.equal((await fx.call("bots_importfrom_ai_status", { source: "claude" })).state, "idle");
  assert.equal((await fx.call("bots_importfrom_ai_start", { source: "claude" })).state, "running");

  const done = await settled(fx, "claude");
  assert.deepEqual([done.state, done.default_name, done.preview.structured], ["done", "My Claude setup", true]);
  assert.deepEqual(done.preview.plan.skills, [{ name: "tests", what: "Runs the tests" }]);
  assert.match(done.preview.warnings[0], /^Removed 1 secret \(API key\)/);
  assert.doesNotMatch(JSON.stringify(done), /sk-abcdef/, "the tool's secrets never reach the page");
  const args = fs.readFileSync(path.join(bin, "claude.args"), "utf8").split("\n");
  assert.equal(fs.realpathSync(args[0]), fs.realpathSync(fx.home));
  assert.equal(args[1], "-p");
  assert.ok(args.includes("--allowedTools") && args.includes("Read,Glob,Grep,LS"), "it may only read");

  const result = await fx.call("bots_importfrom_apply", { name: done.default_name, text: done.text, kind: "claude_code", pick: { skills: [0], memory: [0], routines: [] } });
  assert.deepEqual([result.created.map((b) => b.name), result.rules], [["My Claude setup"], 1]);
  assert.equal((await fx.call("bots_importfrom_ai_cancel", { source: "claude" })).state, "idle");
  assert.equal((await fx.call("bots_importfrom_ai_status", { source: "claude" })).state, "idle");
});

test("a failed run says why, and names the engine to sign in to when the tool is signed out", async (t) => {
  const fx = importsFixture(t);
  for (const [script, message, signin] of [
    ['echo "Error: not logged in. Run codex login." >&2; exit 1', "Codex is not signed in. Sign in, then try again.", "codex"],
    ["echo boom >&2; exit 3", "Codex stopped without an answer. You can still bring it over with the paste steps below.", null],
    ["echo hi", "Codex answered, but its reply could not be read. That reply is too short to read.", null],
  ]) {
    const remove = fakeTool("codex", script);
    await fx.call("bots_importfrom_ai_start", { source: "codex" });
    const failed = await settled(fx, "codex");
    remove();
    assert.deepEqual([failed.state, failed.message, failed.signin], ["failed", message, signin], script);
  }
  assert.deepEqual(fs.readFileSync(path.join(bin, "codex.args"), "utf8").split("\n").slice(1, 4), ["exec", "--sandbox", "read-only"]);
});

test("stopping a run ends the tool and leaves the import idle, even when the tool answers afterwards", async (t) => {
  const fx = importsFixture(t);
  const armed = path.join(bin, "armed");
  const gate = path.join(bin, "gate");
  const waitFor = async (file) => {
    while (!fs.existsSync(file)) await new Promise((resolve) => setTimeout(resolve, 20));
  };
  t.after(fakeTool("claude", `trap '' TERM\necho $$ > "${armed}"\nwhile [ ! -f "${gate}" ]; do sleep 0.02; done\necho '${REPLY.replaceAll("\n", " ")}'`));
  assert.equal((await fx.call("bots_importfrom_ai_start", { source: "claude" })).state, "running");
  assert.equal((await fx.call("bots_importfrom_ai_start", { source: "claude" })).state, "running", "a second start joins the run");
  await waitFor(armed);
  assert.equal((await fx.call("bots_importfrom_ai_cancel", { source: "claude" })).state, "idle");
  fs.writeFileSync(gate, "");
  const pid = Number(fs.readFileSync(armed, "utf8"));
  const alive = () => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  while (alive()) await new Promise((resolve) => setTimeout(resolve, 20));
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.equal((await fx.call("bots_importfrom_ai_status", { source: "claude" })).state, "idle");
});
