// Stand-ins for the AI command-line tools: small executable scripts in a
// folder of their own that record how they were run (arguments, working
// folder, standard input, process id) and print what the real tool prints:
// Claude Code's `--output-format json` object, Codex exec's last message
// (also written to its `--output-last-message` file), Grok's plain text.
import fs from "node:fs";
import path from "node:path";

const PROGRAMS = { claude_code: "claude", codex: "codex", grok: "grok" };

// How each tool prints `answer`, given the parsed arguments.
const PRINTERS = {
  claude_code: `process.stdout.write(JSON.stringify({ type: "result", subtype: "success", is_error: false, result: answer }));`,
  codex: `const file = args[args.indexOf("--output-last-message") + 1];
  process.stderr.write("[codex] working\\n");
  fs.writeFileSync(file, answer + "\\n");
  process.stdout.write(answer + "\\n");`,
  grok: `process.stdout.write(answer + "\\n");`,
};

// `behave` is the body of a function (args, input) that answers the reply's
// text or null when it has printed and exited by itself.
export function standInTool(folder, ai, behave = `return "OK";`) {
  const log = path.join(folder, `${PROGRAMS[ai]}.runs`);
  const file = path.join(folder, PROGRAMS[ai]);
  fs.writeFileSync(
    file,
    `#!${process.execPath}
const fs = require("node:fs");
const args = process.argv.slice(2);
if (args[0] === "--version") { console.log("1.0.0 (stand-in)"); process.exit(0); }
let input = "";
process.stdin.setEncoding("utf8");
process.stdin.on("data", (chunk) => (input += chunk));
process.stdin.on("end", async () => {
  fs.appendFileSync(${JSON.stringify(log)}, JSON.stringify({ args, cwd: process.cwd(), input, pid: process.pid }) + "\\n");
  const answer = await (async (args, input) => { ${behave} })(args, input);
  if (answer === null) return;
  ${PRINTERS[ai]}
});
`,
    { mode: 0o755 },
  );
  return {
    file,
    runs: () => (fs.existsSync(log) ? fs.readFileSync(log, "utf8").trim().split("\n").map((line) => JSON.parse(line)) : []),
  };
}

// The tool's sign-in file under `home`, as its own sign-in leaves it.
export function signIn(home, ai) {
  const files = { claude_code: ".claude/.credentials.json", codex: ".codex/auth.json", grok: ".grok/auth.json" };
  const file = path.join(home, files[ai]);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, "{}");
}
