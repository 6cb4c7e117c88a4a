// The page's checks answer for the program with our server down from one
// file of answers: each must be what the program's own dispatcher
// (tavro-cli) answers for those arguments, and fit the command's contract.
// Needs the native build (build/tavro-cli, or TAVRO_CLI naming another).
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import util from "node:util";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { answerMismatch, loadCommandContracts } from "../../core/contracts.js";
import { tempFolder } from "../helpers.js";

const CLI = process.env.TAVRO_CLI ?? fileURLToPath(new URL("../../../build/tavro-cli", import.meta.url));
const ANSWERS = fileURLToPath(new URL("../../../web/src/testing/serverDownAnswers.json", import.meta.url));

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
      resolve(error ? { refused: stderr.trim() || error.message } : { answer: JSON.parse(stdout) });
    });
  });
}

test("every answer the page's checks give for a program without our server is the program's own", { skip: !fs.existsSync(CLI) && `no ${CLI}` }, async () => {
  const contracts = loadCommandContracts();
  const jobs = Object.entries(JSON.parse(fs.readFileSync(ANSWERS, "utf8")));
  const wrong = [];
  const next = async () => {
    for (let job = jobs.shift(); job; job = jobs.shift()) {
      const [name, { args, answer }] = job;
      const real = await runDown(name, args);
      if (real.refused) wrong.push(`${name}: refused (${real.refused})`);
      else if (!util.isDeepStrictEqual(real.answer, answer)) wrong.push(`${name}: the program answers ${JSON.stringify(real.answer)}`);
      const mismatch = answerMismatch(contracts.get(name), answer);
      if (mismatch) wrong.push(`${name}: ${mismatch}`);
    }
  };
  await Promise.all([next(), next()]);
  assert.deepEqual(wrong, []);
});
