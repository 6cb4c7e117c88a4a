// The HTTP face: a table of routes (method, path pattern with :names, who may
// call it: "none", "optional" (a session when one is given), "session" or
// "verified", the largest body it takes) served by one function. Answers are JSON
// objects; a refusal becomes {"ok": false, "error"} with its status. The log
// names the route pattern, the status and the time taken, never a body, a
// query or a header, so codes, passwords and tokens cannot reach it.
import http from "node:http";
import { isIP } from "node:net";
import { Refusal } from "./refusal.js";

const DEFAULT_LIMIT = 1024 * 1024;
// Deeper JSON than this is no request any client makes, and walking it
// (to store, check or answer it) would run out of stack.
export const MAX_NESTING = 64;
const KEEP_ALIVE_MS = 65000;
// How long the rest of a refused body is read before the answer goes anyway.
const DRAIN_MS = 30000;

function compile(route) {
  const names = [];
  const source = route.path.replace(/:([A-Za-z]+)/g, (_, name) => {
    names.push(name);
    return "([^/]+)";
  });
  return { ...route, names, pattern: new RegExp(`^${source}$`) };
}

function match(table, method, pathname) {
  let pathKnown = false;
  for (const route of table) {
    const found = route.pattern.exec(pathname);
    if (!found) continue;
    pathKnown = true;
    if (route.method !== method) continue;
    const params = {};
    try {
      route.names.forEach((name, i) => {
        params[name] = decodeURIComponent(found[i + 1]);
      });
    } catch {
      return { route, badPath: true };
    }
    return { route, params };
  }
  return { pathKnown };
}

class TooLarge extends Refusal {
  constructor() {
    super(413, "the request is too large");
  }
}

// A body over the limit is refused as soon as it says so (its length) or
// shows it (its bytes); the rest of it is not read.
export function readBody(req, limit = DEFAULT_LIMIT) {
  return new Promise((resolve, reject) => {
    if (Number(req.headers["content-length"]) > limit) return reject(new TooLarge());
    const chunks = [];
    let size = 0;
    const onData = (chunk) => {
      size += chunk.length;
      if (size > limit) {
        req.off("data", onData);
        req.pause();
        reject(new TooLarge());
        return;
      }
      chunks.push(chunk);
    };
    req.on("data", onData);
    req.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    req.on("error", reject);
  });
}

// The deepest nesting of arrays and objects in a JSON text, counted without
// recursion, so that the count itself cannot run out of stack.
export function nestingDepth(text) {
  let depth = 0;
  let deepest = 0;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 92) i++;
      else if (c === 34) inString = false;
    } else if (c === 34) inString = true;
    else if (c === 123 || c === 91) deepest = Math.max(deepest, ++depth);
    else if (c === 125 || c === 93) depth--;
  }
  return deepest;
}

async function parseBody(req, limit) {
  if (req.method === "GET" || req.method === "DELETE") return {};
  const text = await readBody(req, limit);
  if (text.trim() === "") return {};
  if (nestingDepth(text) > MAX_NESTING) throw new Refusal(400, `the request nests deeper than ${MAX_NESTING} levels`);
  let body;
  try {
    body = JSON.parse(text);
  } catch {
    throw new Refusal(400, "the request body is not JSON");
  }
  if (body === null || typeof body !== "object" || Array.isArray(body))
    throw new Refusal(400, "the request body must be a JSON object");
  return body;
}

function send(res, status, answer, { close = false } = {}) {
  const text = JSON.stringify(answer);
  const headers = { "content-type": "application/json", "content-length": Buffer.byteLength(text) };
  if (close) headers.connection = "close";
  res.writeHead(status, headers);
  const req = res.req;
  if (!close || req.complete) return res.end(text);
  // The rest of a refused body is read and dropped before the answer goes:
  // a connection closed while the client is still sending is reset, and the
  // client would see the reset instead of the answer. A client that keeps
  // sending past the drain time gets the answer and is cut off.
  const answerNow = () => {
    clearTimeout(timer);
    if (!res.writableEnded) res.end(text);
  };
  const timer = setTimeout(answerNow, DRAIN_MS);
  req.once("end", answerNow);
  req.once("close", answerNow);
  req.resume();
}

// The client's address: the socket's peer, or, behind a relay that the
// settings trust, the last address that relay put in its header (the one it
// saw; earlier ones came from the client and prove nothing).
export function clientAddress(req, trustedHeader) {
  const peer = req.socket.remoteAddress ?? "";
  if (!trustedHeader) return peer;
  const named = String(req.headers[trustedHeader] ?? "").split(",").map((part) => part.trim()).filter(Boolean).pop() ?? "";
  return isIP(named) ? named : peer;
}

export function createHttpServer({ routes, authenticate, log, context }) {
  const table = routes.map(compile);
  const server = http.createServer(async (req, res) => {
    const started = Date.now();
    const url = new URL(req.url, "http://teamserver.invalid");
    const { route, params, pathKnown, badPath } = match(table, req.method, url.pathname);
    let status = 200;
    let label = route ? `${route.method} ${route.path}` : `${req.method} (unknown path)`;
    try {
      if (!route) throw new Refusal(pathKnown ? 405 : 404, pathKnown ? "method not allowed" : "no such route");
      if (badPath) throw new Refusal(400, "the address is not well formed");
      // A route that speaks a protocol of its own (OAuth's forms and
      // redirects, MCP's streams) answers by itself.
      if (route.raw) {
        await route.handler({ req, res, params, query: Object.fromEntries(url.searchParams), ip: clientAddress(req, context.config?.trustedProxyHeader) }, context);
        log(`${label} ${res.statusCode} ${Date.now() - started}ms`);
        return;
      }
      const body = await parseBody(req, route.limit ?? DEFAULT_LIMIT);
      const request = {
        params,
        query: Object.fromEntries(url.searchParams),
        body,
        ip: clientAddress(req, context.config?.trustedProxyHeader),
        session: null,
      };
      if (route.auth === "optional") request.session = await authenticate(req.headers.authorization, "session").catch(() => null);
      else if (route.auth !== "none") request.session = await authenticate(req.headers.authorization, route.auth);
      const answer = await route.handler(request, context);
      send(res, route.status ?? 200, { ok: true, ...answer });
      status = route.status ?? 200;
    } catch (error) {
      if (res.headersSent) {
        log(`${label} failed after answering: ${error?.code ?? error?.name ?? "error"}`);
        if (!res.writableEnded) res.end();
        return;
      }
      if (error instanceof Refusal) {
        status = error.status;
        send(res, status, { ok: false, error: error.message }, { close: error instanceof TooLarge });
      } else {
        status = 500;
        log(`${label} failed: ${error?.code ?? error?.name ?? "error"}`);
        send(res, 500, { ok: false, error: "the team server failed to carry out the request" });
      }
    }
    log(`${label} ${status} ${Date.now() - started}ms`);
  });
  // Clients reuse an idle connection until shortly before the time the
  // server announces; with Node's 5 s a client on a busy machine still
  // sends on a connection the server has just closed, and sees a reset.
  server.keepAliveTimeout = KEEP_ALIVE_MS;
  return server;
}
