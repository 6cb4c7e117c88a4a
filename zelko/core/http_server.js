// The HTTP face of the server: POST /<route> with a JSON body, answered in
// the { ok, data, error } envelope whatever happens. Only requests that carry
// the bearer token and name this loopback address as their Host are served;
// the Host check keeps pages in a browser from reaching the server through a
// name that resolves to 127.0.0.1. A browser marks its requests with an
// Origin header and the desktop program never sends one, so a request that
// carries one is refused whatever else it holds.
// A body is read only up to its route's limit, so no request can make the
// server hold more than that: the largest call a route takes (16 MiB covers
// every route but pasted attachments, which set their own) plus a margin;
// a longer body is answered 413, and the rest of it read and dropped (a
// connection cut while the client still sends could lose the answer).
import http from "node:http";
import { timingSafeEqual } from "node:crypto";
import { argumentsRefusal } from "./contracts.js";
import { okReply, errorReply, errorText } from "./reply.js";

function send(res, status, reply) {
  const body = JSON.stringify(reply);
  res.writeHead(status, {
    "Content-Type": "application/json",
    "Content-Length": Buffer.byteLength(body),
  });
  res.end(body);
}

function carriesToken(header, token) {
  const expected = Buffer.from(`Bearer ${token}`);
  const given = Buffer.from(header ?? "");
  return given.length === expected.length && timingSafeEqual(given, expected);
}

function routeOf(url) {
  try {
    return decodeURIComponent(new URL(url, "http://127.0.0.1").pathname.slice(1));
  } catch {
    return null;
  }
}

export const MAX_BODY_BYTES = 16 * 1024 * 1024;

class BodyTooLarge extends Error {}

// The body as text; a BodyTooLarge once it would pass `limit` bytes, after
// which nothing more of it is held.
function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const declared = Number(req.headers["content-length"]);
    if (Number.isFinite(declared) && declared > limit) {
      req.resume();
      return reject(new BodyTooLarge());
    }
    let chunks = [];
    let size = 0;
    req.on("data", (chunk) => {
      size += chunk.length;
      if (size <= limit) chunks.push(chunk);
      else if (chunks !== null) {
        chunks = null;
        reject(new BodyTooLarge());
      }
    });
    req.on("end", () => chunks && resolve(Buffer.concat(chunks).toString("utf8")));
    req.on("error", reject);
  });
}

// `contracts` (from loadContracts) holds each route's arguments: a body that
// does not fit them is refused before the handler sees it.
export function createZelkoServer({ routes, contracts, token, context, log }) {
  const server = http.createServer(async (req, res) => {
    const { port } = server.address();
    if (req.headers.host !== `127.0.0.1:${port}`) {
      log("refused a request for another host");
      return send(res, 403, errorReply("forbidden host"));
    }
    if (req.headers.origin !== undefined) {
      log("refused a request from a web page");
      return send(res, 403, errorReply("forbidden origin"));
    }
    if (!carriesToken(req.headers.authorization, token)) {
      log("refused a request without the right token");
      return send(res, 401, errorReply("unauthorized"));
    }
    if (req.method !== "POST") return send(res, 405, errorReply("method not allowed"));
    const route = routeOf(req.url);
    const handler = route === null ? undefined : routes.get(route);
    if (!handler) return send(res, 404, errorReply(`unknown route: ${route ?? req.url}`));

    let params;
    try {
      params = JSON.parse(await readBody(req, handler.maxBodyBytes ?? MAX_BODY_BYTES));
    } catch (error) {
      if (!(error instanceof BodyTooLarge)) return send(res, 400, errorReply("the request body is not JSON"));
      log(`refused a request body over the limit of ${route}`);
      return send(res, 413, errorReply("the request body is too large"));
    }
    try {
      const contract = contracts.get(route);
      const refusal = contract ? argumentsRefusal(contract, params) : null;
      if (refusal) return send(res, 400, errorReply(refusal));
      send(res, 200, okReply(await handler(params, context)));
    } catch (error) {
      log(`route ${route} failed: ${errorText(error)}`);
      send(res, 500, errorReply(errorText(error)));
    }
  });
  return server;
}
