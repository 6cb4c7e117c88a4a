// A real team server for the account tests: on a temporary SQLite database,
// mailing through a local catcher, and contexts of our server signed in to it.
import { mkdtempSync, rmSync } from "node:fs";
import net from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { startTestServer } from "../../../teamserver/test/harness.js";
import { startSmtpCatcher } from "../../../teamserver/test/smtp_catcher.js";
import { setSetting } from "../../core/settings.js";
import { routes as handlers } from "../../account/index.js";
import { checkedRoutes } from "../helpers.js";
import { TEAM_SERVER_SETTING } from "../../account/team_client.js";
import { modelsContext } from "../models/fakes.js";

// Held to each route's contract, as the server dispatches them.
const routes = checkedRoutes(handlers);

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// Its public address is the one it listens on, as brain addresses name it.
export async function teamServer(t, extraSettings = {}) {
  const folder = mkdtempSync(path.join(tmpdir(), "zelko-teamserver-"));
  const mail = await startSmtpCatcher();
  const port = await freePort();
  const settings = { port, publicUrl: `http://127.0.0.1:${port}`, ...extraSettings };
  const server = await startTestServer({ database: path.join(folder, "teamserver.db"), mail, settings });
  t.after(async () => {
    await server.close();
    await mail.close();
    rmSync(folder, { recursive: true, force: true });
  });
  return { server, mail };
}

// Calls a route of the account subsystem as the HTTP server would.
export const route = (name, params, context) => routes[name](params, context);

// A fresh data folder of our server whose team server is `server`.
export function accountContext(t, server, extra = {}) {
  const context = modelsContext(t, { deviceLabel: "test computer", ...extra });
  setSetting(context.db, TEAM_SERVER_SETTING, server.url);
  return context;
}

export async function signInByCode(context, mail, email) {
  const started = await route("team_start", { baseUrl: null, email }, context);
  if (!started.ok) throw new Error(`start failed: ${JSON.stringify(started)}`);
  const code = await mail.take(email, /code is (\d{6})/);
  const verified = await route("team_verify_email", { baseUrl: null, email, code }, context);
  if (!verified.ok) throw new Error(`verify failed: ${JSON.stringify(verified)}`);
  return verified;
}

// A team of the signed-in user, made on the team server directly.
export async function createTeam(context, server, name) {
  const token = context.keyring.secrets.get("team-session");
  const made = await server.call("POST", "/v1/teams", { token, body: { name } });
  if (made.status !== 201) throw new Error(`team not made: ${JSON.stringify(made.body)}`);
  return made.body.team;
}

export function addMemory(context, text, kind = "fact") {
  const now = Date.now();
  return Number(
    context.db.prepare("INSERT INTO memories (text, kind, created_at, updated_at) VALUES (?, ?, ?, ?)").run(text, kind, now, now).lastInsertRowid,
  );
}

export const memoryTexts = (context) => context.db.prepare("SELECT text FROM memories ORDER BY text").pluck().all();
