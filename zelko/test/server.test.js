import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import Database from "better-sqlite3";
import http from "node:http";
import { SERVER, alive, eventually, post, startServer, tempFolder } from "./helpers.js";
import { MAX_BODY_BYTES } from "../core/http_server.js";

let server;
before(async () => {
  server = await startServer();
});
after(async () => {
  await server.stop();
});

test("announces a loopback port and a random token", () => {
  assert.match(server.line, /^TAVRO_ZELKO_READY \d+ [0-9a-f]{64}\n$/);
  assert.ok(server.port > 0);
});

test("progress answers the three kinds the page waits for", async () => {
  const { status, reply } = await post(server.port, "progress", { token: server.token });
  assert.equal(status, 200);
  const { build, ...kinds } = reply.data;
  assert.deepEqual(kinds, { dedup: null, index: null, memories: null });
  assert.deepEqual([build.pending, build.approval.needed, build.approval.scope.needsChoice], [0, true, true],
    "a new data folder asks which folders to read");
});

test("refuses requests without the token or for another host", async () => {
  const cases = [
    { name: "no token", options: {}, status: 401, error: "unauthorized" },
    { name: "wrong token", options: { token: "0".repeat(64) }, status: 401, error: "unauthorized" },
    { name: "token prefix", options: { token: server.token.slice(0, 10) }, status: 401, error: "unauthorized" },
    { name: "localhost", options: { token: server.token, host: `localhost:${server.port}` }, status: 403, error: "forbidden host" },
    { name: "other port", options: { token: server.token, host: "127.0.0.1:1" }, status: 403, error: "forbidden host" },
  ];
  for (const { name, options, status, error } of cases) {
    const answer = await post(server.port, "progress", options);
    assert.deepEqual(answer, { status, reply: { ok: false, error } }, name);
  }
});

test("refuses any request that carries an Origin, even with the right token", async () => {
  for (const origin of ["https://example.com", "null", `http://127.0.0.1:${server.port}`]) {
    const answer = await post(server.port, "progress", { token: server.token, headers: { Origin: origin } });
    assert.deepEqual(answer, { status: 403, reply: { ok: false, error: "forbidden origin" } }, origin);
  }
});

test("keeps serving after its error output is closed", async () => {
  const other = await startServer();
  try {
    other.child.stderr.destroy();
    // Each refused request writes a log line into the closed pipe.
    for (let i = 0; i < 5; i += 1) assert.equal((await post(other.port, "progress")).status, 401);
    const { reply } = await post(other.port, "progress", { token: other.token });
    assert.equal(reply.ok, true);
    assert.ok(alive(other.child.pid));
  } finally {
    await other.stop();
  }
});

test("unknown routes, other methods and bodies that are not JSON answer ok false", async () => {
  const token = server.token;
  assert.deepEqual((await post(server.port, "no_such_route", { token })).reply, {
    ok: false,
    error: "unknown route: no_such_route",
  });
  assert.deepEqual((await post(server.port, "progress", { token, method: "GET", body: "" })).reply, {
    ok: false,
    error: "method not allowed",
  });
  assert.deepEqual((await post(server.port, "progress", { token, body: "{" })).reply, {
    ok: false,
    error: "the request body is not JSON",
  });
});

test("a body that does not fit its route's contract is refused before the route runs", async () => {
  const token = server.token;
  const cases = [
    { body: { colour: "red" }, error: "bad_request: colour is not a known argument" },
    { body: [], error: "bad_request: the body must be object" },
    { body: null, error: "bad_request: the body must be object" },
  ];
  for (const { body, error } of cases) {
    const answer = await post(server.port, "progress", { token, body: JSON.stringify(body) });
    assert.deepEqual(answer, { status: 400, reply: { ok: false, error } }, JSON.stringify(body));
  }
});

// Sends `size` bytes in pieces, with or without a declared length, and
// answers the status once the server answers, however much it read.
function sendLarge(port, token, size, { declare }) {
  return new Promise((resolve, reject) => {
    const headers = { Host: `127.0.0.1:${port}`, Authorization: `Bearer ${token}` };
    if (declare) headers["Content-Length"] = size;
    const req = http.request({ host: "127.0.0.1", port, path: "/progress", method: "POST", headers }, (res) => {
      let text = "";
      res.on("data", (chunk) => (text += chunk));
      res.on("end", () => resolve({ status: res.statusCode, reply: JSON.parse(text) }));
    });
    req.on("error", () => {});
    const piece = Buffer.alloc(1024 * 1024, 0x20);
    let sent = 0;
    const more = () => {
      while (sent < size && !req.destroyed) {
        sent += piece.length;
        if (!req.write(piece)) return req.once("drain", more);
      }
      if (!req.destroyed) req.end();
    };
    more();
    setTimeout(() => reject(new Error("no answer")), 60_000).unref();
  });
}

test("a body longer than the limit is answered 413 without being read whole", async () => {
  for (const declare of [true, false]) {
    const answer = await sendLarge(server.port, server.token, MAX_BODY_BYTES + 4 * 1024 * 1024, { declare });
    assert.deepEqual(answer, { status: 413, reply: { ok: false, error: "the request body is too large" } }, `declared: ${declare}`);
  }
  const rss = Number(fs.readFileSync(`/proc/${server.child.pid}/statm`, "utf8").split(" ")[1]) * 4096;
  assert.ok(rss < 400 * 1024 * 1024, `the server holds ${rss} bytes`);
  assert.equal((await post(server.port, "progress", { token: server.token })).status, 200);
  // Pasted attachments are the one call that may be longer.
  const pasted = JSON.stringify({ id: "no_such_bot", files: [{ name: "a.png", data: "A".repeat(MAX_BODY_BYTES + 1024) }] });
  assert.deepEqual((await post(server.port, "bots_attach", { token: server.token, body: pasted })).reply, {
    ok: false,
    error: "bot_not_found",
  });
});

test("keeps its data in SQLite in WAL mode in the data folder", () => {
  const db = new Database(path.join(server.home, "zelko.db"), { readonly: true });
  assert.equal(db.pragma("journal_mode", { simple: true }), "wal");
  db.close();
});

test("its data folder is the user's alone: made so, and mended when it was not", async () => {
  const mode = (file) => fs.statSync(file).mode & 0o777;
  const fresh = path.join(tempFolder(), "new", ".tavro");
  const started = await startServer({ home: fresh });
  try {
    await post(started.port, "progress", { token: started.token });
    assert.equal(mode(fresh), 0o700);
    for (const name of ["zelko.db", "zelko.db-wal", "zelko.db-shm"]) assert.equal(mode(path.join(fresh, name)), 0o600, name);
  } finally {
    await started.stop();
    fs.rmSync(path.dirname(path.dirname(fresh)), { recursive: true, force: true });
  }

  const old = tempFolder();
  fs.chmodSync(old, 0o755);
  fs.mkdirSync(path.join(old, "snapshots"), { mode: 0o755 });
  fs.writeFileSync(path.join(old, "snapshots", "note.md"), "a note", { mode: 0o644 });
  const outside = path.join(tempFolder(), "mine.md");
  fs.writeFileSync(outside, "not the server's", { mode: 0o644 });
  fs.symlinkSync(outside, path.join(old, "link.md"));
  const again = await startServer({ home: old });
  try {
    await eventually(() => mode(path.join(old, "snapshots", "note.md")) === 0o600);
    assert.deepEqual([mode(old), mode(path.join(old, "snapshots")), mode(path.join(old, "zelko.db"))], [0o700, 0o700, 0o600]);
    assert.equal(mode(outside), 0o644, "a link is not followed");
  } finally {
    await again.stop();
    fs.rmSync(path.dirname(outside), { recursive: true, force: true });
  }
});

test("never writes its token to its error output", () => {
  assert.ok(server.errors().length > 0);
  assert.ok(!server.errors().includes(server.token));
});

test("ends when its parent dies", async () => {
  const home = tempFolder();
  // A parent that starts the server, passes on its pid and ready line, and exits.
  const parent = `
    const { spawn } = require("node:child_process");
    const child = spawn(process.execPath, [${JSON.stringify(SERVER)}], { stdio: ["ignore", "pipe", "ignore"] });
    child.stdout.once("data", (line) => { process.stdout.write(child.pid + "\\n" + line); process.exit(0); });`;
  const shell = spawn(process.execPath, ["-e", parent], {
    env: { ...process.env, TAVRO_HOME: home },
    stdio: ["ignore", "pipe", "ignore"],
  });
  let out = "";
  shell.stdout.setEncoding("utf8");
  shell.stdout.on("data", (chunk) => (out += chunk));
  // Generous bounds: a loaded machine starts the server slowly, and only the outcome matters here.
  assert.ok(await eventually(() => /TAVRO_ZELKO_READY/.test(out), 30000), "the server got ready");
  const pid = Number(out.split("\n")[0]);
  assert.ok(pid > 0);
  assert.ok(await eventually(() => !alive(pid), 15000), "the orphaned server exits");
  fs.rmSync(home, { recursive: true, force: true });
});
