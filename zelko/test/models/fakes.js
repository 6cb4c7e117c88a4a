// Stand-ins for what the models subsystem talks to: keyrings in memory, and
// small Ollama, LM Studio and OpenAI-compatible servers on 127.0.0.1 that
// record each request and answer in their API's form.
import http from "node:http";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { createProgress } from "../../core/progress.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { scratchFolder } from "../scratch.js";

export function memoryKeyring() {
  const secrets = new Map();
  return {
    secrets,
    present: async () => true,
    get: async (account) => secrets.get(account) ?? null,
    set: async (account, secret) => void secrets.set(account, secret),
    delete: async (account) => secrets.delete(account),
  };
}

// Where no keyring service runs, every call fails.
export const noKeyring = {
  present: async () => false,
  get: async () => {
    throw new Error("no keyring service");
  },
  set: async () => {
    throw new Error("no keyring service");
  },
  delete: async () => {
    throw new Error("no keyring service");
  },
};

// A keyring that is there but refuses, as a locked collection does.
export function refusingKeyring(reason = "the collection is locked") {
  const keyring = memoryKeyring();
  return { ...keyring, set: async () => { throw new Error(reason); } };
}

// A data folder with a migrated database, a keyring in memory and no model
// program installed.
export function modelsContext(t, extra = {}) {
  const home = scratchFolder(t);
  const dataDir = path.join(home, ".tavro");
  const db = openDatabase(dataDir);
  migrate(db, SUBSYSTEMS);
  t.after(() => db.close());
  return {
    home,
    dataDir,
    db,
    progress: createProgress(),
    log: () => {},
    env: {},
    keyring: memoryKeyring(),
    programs: { find: () => null, running: () => false, start: () => {} },
    ...extra,
  };
}

function readBody(req) {
  return new Promise((resolve) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => resolve(body === "" ? null : JSON.parse(body)));
  });
}

function sendJson(res, status, value) {
  res.writeHead(status, { "Content-Type": "application/json" });
  res.end(JSON.stringify(value));
}

// `handlers` maps "METHOD /path" to (request, res) => value or undefined when
// the handler wrote the answer itself; the handler under "*" answers every
// other request, and without one unknown paths answer 404.
export async function startFakeServer(t, handlers) {
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const request = { method: req.method, url: req.url, headers: req.headers, body: await readBody(req) };
    requests.push(request);
    const handler = handlers[`${req.method} ${req.url}`] ?? handlers["*"];
    if (!handler) return sendJson(res, 404, { error: "not found" });
    const value = await handler(request, res);
    if (value !== undefined) sendJson(res, value.status ?? 200, value.body ?? value);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const fake = { url: `http://127.0.0.1:${server.address().port}`, requests, server };
  fake.close = () => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  });
  t.after(fake.close);
  return fake;
}

// An embedding that puts texts about cats near each other.
export function toyEmbedding(text) {
  const lower = text.toLowerCase();
  return [/cat|kitten/.test(lower) ? 1 : 0, /report|work/.test(lower) ? 1 : 0, 0.1];
}

// Ollama's pull stream of a model in two layers.
export const PULL_LINES = [
  { status: "pulling manifest" },
  { status: "pulling aa", digest: "sha256:aa", total: 1000, completed: 250 },
  { status: "pulling bb", digest: "sha256:bb", total: 1000, completed: 1000 },
  { status: "verifying sha256 digest" },
  { status: "success" },
];

// A pull that sends its lines one by one, each when the test lets it.
export function scriptedPull(lines) {
  const gates = [];
  let closed = false;
  const handler = async (_request, res) => {
    res.writeHead(200, { "Content-Type": "application/x-ndjson" });
    res.on("close", () => (closed = true));
    for (const line of lines) {
      await new Promise((resolve) => gates.push(resolve));
      if (closed) return;
      res.write(`${JSON.stringify(line)}\n`);
    }
    res.end();
  };
  return { handler, next: () => gates.shift()?.(), gates, closed: () => closed };
}

export function fakeOllama(t, { models = ["llama3.2:3b", "nomic-embed-text:latest"], reply = "ok", pull } = {}) {
  return startFakeServer(t, {
    "GET /api/version": () => ({ version: "0.9.0" }),
    "GET /api/tags": () => ({
      models: models.map((name) => ({ name, details: { family: "llama", parameter_size: "3B" } })),
    }),
    "POST /api/chat": () => ({ message: { role: "assistant", content: reply } }),
    "POST /api/embed": ({ body }) => ({ embeddings: body.input.map(toyEmbedding) }),
    ...(pull ? { "POST /api/pull": pull } : {}),
  });
}

// OpenAI-compatible: LM Studio (no key) or a cloud provider (`key` required).
export function fakeOpenAi(t, { key = null, models = ["gpt-x", "text-embedding-3-small"], reply = "ok", prefix = "" } = {}) {
  const authorised = (request) => key === null || request.headers.authorization === `Bearer ${key}`;
  const refuse = (request) => ({
    status: 401,
    body: { error: { message: `Incorrect API key provided: ${request.headers.authorization?.slice(7)}` } },
  });
  const guarded = (answer) => (request) => (authorised(request) ? answer(request) : refuse(request));
  return startFakeServer(t, {
    [`GET ${prefix}/models`]: guarded(() => ({ data: models.map((id) => ({ id, name: id.toUpperCase() })) })),
    [`GET ${prefix}/key`]: guarded(() => ({ data: { label: "key" } })),
    [`POST ${prefix}/chat/completions`]: guarded(() => ({ choices: [{ message: { role: "assistant", content: reply } }] })),
    [`POST ${prefix}/embeddings`]: guarded(({ body }) => ({
      data: body.input.map((text, index) => ({ index, embedding: toyEmbedding(text) })),
    })),
  });
}
