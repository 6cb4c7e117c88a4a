// Starts the real server in a temporary data folder and talks to it, and
// holds every route's contract to the tests: each answer a test sees, over
// HTTP (`post`) or from a handler called directly (`checkedRoutes`), must fit
// its route's answer schema, and a handler called directly refuses the
// arguments the server would refuse.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { answerMismatch, argumentsRefusal, loadContracts } from "../core/contracts.js";

export const SERVER = fileURLToPath(new URL("../server.js", import.meta.url));

export function tempFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "zelko-test-"));
}

// Resolves with the ready line's port and token once the server announces itself.
export function readReadyLine(stream) {
  return new Promise((resolve, reject) => {
    let text = "";
    stream.setEncoding("utf8");
    stream.on("data", (chunk) => {
      text += chunk;
      const match = /^TAVRO_ZELKO_READY (\d+) (\S+)\n/.exec(text);
      if (match) resolve({ line: match[0], port: Number(match[1]), token: match[2] });
    });
    stream.on("end", () => reject(new Error(`no ready line in ${JSON.stringify(text)}`)));
  });
}

// A server under test never reaches the keyring of the session it runs in.
function withoutSessionBus(env) {
  delete env.DBUS_SESSION_BUS_ADDRESS;
  return env;
}

// In a new data folder unless `home` names one the test has prepared; `env`
// adds to the environment (HOME above all, never the real one's files).
export async function startServer({ home = tempFolder(), env = {} } = {}) {
  const child = spawn(process.execPath, [SERVER], {
    env: withoutSessionBus({ ...process.env, TAVRO_HOME: home, ...env }),
    stdio: ["ignore", "pipe", "pipe"],
  });
  let errors = "";
  child.stderr.setEncoding("utf8");
  child.stderr.on("data", (chunk) => (errors += chunk));
  const ready = await readReadyLine(child.stdout);
  return {
    ...ready,
    home,
    child,
    errors: () => errors,
    async stop({ keepHome = false } = {}) {
      if (child.exitCode === null) {
        const ended = new Promise((resolve) => child.once("exit", resolve));
        child.kill("SIGTERM");
        await ended;
      }
      if (!keepHome) fs.rmSync(home, { recursive: true, force: true });
    },
  };
}

let contracts;
export function routeContracts() {
  return (contracts ??= loadContracts());
}

// A route that has no contract yet is left to the coverage test, which
// names it. An answer of nothing reaches the page as a reply without data,
// which it reads as null.
export function checkAnswer(route, data) {
  const contract = routeContracts().get(route);
  if (!contract) return;
  const wrong = answerMismatch(contract, data ?? null);
  if (wrong) {
    throw new assert.AssertionError({
      message: `the answer of ${route} breaks its contract (${contract.file}): ${wrong}\n${JSON.stringify(data)}`,
    });
  }
}

function checkReply(route, reply) {
  if (reply?.ok === true) return checkAnswer(route, reply.data);
  if (reply?.ok !== false || typeof reply.error !== "string") {
    throw new assert.AssertionError({ message: `${route} answered outside the envelope: ${JSON.stringify(reply)}` });
  }
}

function refusal(route, params) {
  const contract = routeContracts().get(route);
  return contract ? argumentsRefusal(contract, params ?? {}) : null;
}

// The handler as the server dispatches it: arguments that do not fit are
// refused as the server refuses them, and the answer is held to the
// contract. Asynchronous handlers stay asynchronous and synchronous ones
// synchronous, so that tests of what they throw keep their form.
function checkedHandler(route, handler) {
  if (handler.constructor.name === "AsyncFunction") {
    return async (params, context) => {
      const refused = refusal(route, params);
      if (refused) throw new Error(refused);
      const data = await handler(params, context);
      checkAnswer(route, data);
      return data;
    };
  }
  return (params, context) => {
    const refused = refusal(route, params);
    if (refused) throw new Error(refused);
    const data = handler(params, context);
    if (typeof data?.then !== "function") {
      checkAnswer(route, data);
      return data;
    }
    return data.then((value) => {
      checkAnswer(route, value);
      return value;
    });
  };
}

export function checkedRoutes(routes) {
  return Object.fromEntries(Object.entries(routes).map(([name, handler]) => [name, checkedHandler(name, handler)]));
}

export function post(port, route, { body = "{}", token, host, method = "POST", headers: extra = {} } = {}) {
  return new Promise((resolve, reject) => {
    const headers = { "Content-Type": "application/json", Host: host ?? `127.0.0.1:${port}`, ...extra };
    if (token !== undefined) headers.Authorization = `Bearer ${token}`;
    const req = http.request({ host: "127.0.0.1", port, path: `/${route}`, method, headers }, (res) => {
      let text = "";
      res.setEncoding("utf8");
      res.on("data", (chunk) => (text += chunk));
      res.on("end", () => {
        try {
          const reply = JSON.parse(text);
          checkReply(route, reply);
          resolve({ status: res.statusCode, reply });
        } catch (error) {
          reject(error);
        }
      });
    });
    req.on("error", reject);
    req.end(body);
  });
}

export function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

export async function eventually(condition, limitMs = 5000) {
  const end = Date.now() + limitMs;
  while (Date.now() < end) {
    if (await condition()) return true;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  return condition();
}

// A vault of `count` small notes under a fresh home folder.
export function makeVault(count) {
  const home = tempFolder();
  const vault = path.join(home, "vault");
  for (let i = 0; i < count; i += 1) {
    const folder = path.join(vault, `f${i % 50}`);
    fs.mkdirSync(folder, { recursive: true });
    fs.writeFileSync(path.join(folder, `note ${i}.md`), `# Note ${i}\n\nSome words about topic ${i % 17}.\n`);
  }
  return { home, vault };
}
