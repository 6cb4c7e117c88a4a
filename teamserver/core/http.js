// The HTTP face: a table of routes (method, path pattern with :names, who may
// call it, the largest body it takes) served by one function. Answers are JSON
// objects; a refusal becomes {"ok": false, "error"} with its status. The log
// names the route pattern, the status and the time taken, never a body, a
// query or a header, so codes, passwords and tokens cannot reach it.
import http from "node:http";
import { Refusal } from "./refusal.js";

const DEFAULT_LIMIT = 1024 * 1024;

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

function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on("data", (chunk) => {
      size += chunk.length;
      if (size > limit) {
        reject(new Refusal(413, "the request is too large"));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on("end", () => resolve(Buffer.concat(chunks).toString("utf8")));
    req.on("error", reject);
  });
}

async function parseBody(req, limit) {
  if (req.method === "GET" || req.method === "DELETE") return {};
  const text = await readBody(req, limit);
  if (text.trim() === "") return {};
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

function send(res, status, answer) {
  const text = JSON.stringify(answer);
  res.writeHead(status, { "content-type": "application/json", "content-length": Buffer.byteLength(text) });
  res.end(text);
}

export function createHttpServer({ routes, authenticate, log, context }) {
  const table = routes.map(compile);
  return http.createServer(async (req, res) => {
    const started = Date.now();
    const url = new URL(req.url, "http://teamserver.invalid");
    const { route, params, pathKnown, badPath } = match(table, req.method, url.pathname);
    let status = 200;
    let label = route ? `${route.method} ${route.path}` : `${req.method} (unknown path)`;
    try {
      if (!route) throw new Refusal(pathKnown ? 405 : 404, pathKnown ? "method not allowed" : "no such route");
      if (badPath) throw new Refusal(400, "the address is not well formed");
      const body = await parseBody(req, route.limit ?? DEFAULT_LIMIT);
      const request = {
        params,
        query: Object.fromEntries(url.searchParams),
        body,
        ip: req.socket.remoteAddress ?? "",
        session: null,
      };
      if (route.auth !== "none") request.session = await authenticate(req.headers.authorization, route.auth);
      const answer = await route.handler(request, context);
      send(res, route.status ?? 200, { ok: true, ...answer });
      status = route.status ?? 200;
    } catch (error) {
      if (error instanceof Refusal) {
        status = error.status;
        send(res, status, { ok: false, error: error.message });
      } else {
        status = 500;
        log(`${label} failed: ${error?.code ?? error?.name ?? "error"}`);
        send(res, 500, { ok: false, error: "the team server failed to carry out the request" });
      }
    }
    log(`${label} ${status} ${Date.now() - started}ms`);
  });
}
