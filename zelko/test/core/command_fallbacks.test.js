// Every command that relays a route, run through the program's own
// dispatcher (tavro-cli) while our server cannot start: what it answers then
// must fit its contract, so the page's checks of a server that is down feed
// what the program really gives. Needs the native build (build/tavro-cli,
// or TAVRO_CLI naming another).
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { answerMismatch, CONTRACTS_DIR, loadCommandContracts } from "../../core/contracts.js";
import { tempFolder } from "../helpers.js";

const CLI = process.env.TAVRO_CLI ?? fileURLToPath(new URL("../../../build/tavro-cli", import.meta.url));

// The least a command reads without refusing: each required argument with a
// value of its type.
function leastArgs(schema) {
  const sample = { string: "x", integer: 1, number: 1, boolean: false, array: [] };
  return Object.fromEntries(
    (schema.required ?? []).map((key) => [key, sample[[schema.properties[key].type].flat()[0]] ?? null]),
  );
}

function runDown(name, args) {
  const home = tempFolder();
  // The server's start fails at once: its runtime exits before the ready line.
  const env = { ...process.env, HOME: home, TAVRO_HOME: path.join(home, ".tavro"), XDG_DATA_HOME: path.join(home, "share"),
    TAVRO_ZELKO_NODE: "/bin/true", TAVRO_ZELKO_READY_WAIT_MS: "50" };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  delete env.DISPLAY;
  return new Promise((resolve) => {
    execFile(CLI, [name, JSON.stringify(args)], { env, timeout: 60_000 }, (error, stdout, stderr) => {
      fs.rmSync(home, { recursive: true, force: true });
      resolve({ refused: Boolean(error), stdout, stderr });
    });
  });
}

function relayCommands() {
  const files = fs.readdirSync(path.join(CONTRACTS_DIR, "commands"));
  return files.flatMap((file) =>
    Object.entries(JSON.parse(fs.readFileSync(path.join(CONTRACTS_DIR, "commands", file), "utf8")))
      .filter(([, contract]) => JSON.stringify(contract.answer).includes('"routes.json#/$defs/'))
      .map(([name, contract]) => ({ name, args: leastArgs(contract.args) })),
  );
}

test("each relay command answers a fallback its contract holds while our server is down", { skip: !fs.existsSync(CLI) && `no ${CLI}` }, async () => {
  const contracts = loadCommandContracts();
  const commands = relayCommands();
  const wrong = [];
  let answered = 0;
  const next = async () => {
    for (let job = commands.shift(); job; job = commands.shift()) {
      const { refused, stdout } = await runDown(job.name, job.args);
      if (refused) continue;
      answered += 1;
      const mismatch = answerMismatch(contracts.get(job.name), JSON.parse(stdout));
      if (mismatch) wrong.push(`${job.name}: ${mismatch} in ${stdout.trim()}`);
    }
  };
  await Promise.all([next(), next()]);
  assert.deepEqual(wrong, []);
  assert.ok(answered > 0, "no command answered at all");
});
