// What the team server's tests share: each suite runs once per engine, with
// its own SMTP catcher, and on PostgreSQL a real server: the one the test
// runner started (TEAMSERVER_TEST_POSTGRES), else one started for the file.
import { describe, before, after } from "node:test";
import { mkdtempSync, rmSync } from "node:fs";
import { randomBytes } from "node:crypto";
import { tmpdir } from "node:os";
import path from "node:path";
import { startTeamServer } from "../app.js";
import { readConfig } from "../core/config.js";
import { memoryLog } from "../core/log.js";
import { startPostgres, usePostgres } from "./postgres.js";
import { startSmtpCatcher } from "./smtp_catcher.js";

export const ENGINES = (process.env.TEAMSERVER_TEST_ENGINES || "sqlite,postgres").split(",");

export async function call(url, method, route, { body, token, headers: extra = {} } = {}) {
  const headers = { ...extra };
  if (body !== undefined) headers["content-type"] = "application/json";
  if (token) headers.authorization = `Bearer ${token}`;
  const answer = await fetch(`${url}${route}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await answer.text();
  let json = null;
  try {
    json = JSON.parse(text);
  } catch {
    json = { unparsed: text };
  }
  return { status: answer.status, body: json };
}

// Starts a team server on a free port that mails through the catcher;
// settings replace the configuration's, seams the clock or fetch. Passwords
// are hashed at a low cost: a run signs up thousands of accounts.
export async function startTestServer({ database, mail, settings = {}, seams = {} }) {
  const log = memoryLog();
  const config = { ...readConfig({}), port: 0, database, smtpUrl: mail.url, supportEmail: "support@tavro.test", passwordCost: 10, ...settings };
  const server = await startTeamServer(config, { log, ...seams });
  // On a free port the address is known only now; links and brain addresses name it.
  if (settings.publicUrl === undefined) config.publicUrl = server.url;
  server.log = log;
  server.call = (method, route, options) => call(server.url, method, route, options);
  return server;
}

// Signs a new address up by e-mailed code and answers its session token.
export async function signUpByCode(server, mail, address) {
  const started = await server.call("POST", "/v1/auth/start", { body: { email: address } });
  if (started.status !== 200) throw new Error(`start failed: ${JSON.stringify(started.body)}`);
  const code = await mail.take(address, /code is (\d{6})/);
  const verified = await server.call("POST", "/v1/auth/verify", { body: { email: address, code } });
  if (verified.status !== 200) throw new Error(`verify failed: ${JSON.stringify(verified.body)}`);
  return verified.body.token;
}

export function eachEngine(suite) {
  let cluster = null;
  const folders = [];
  after(async () => {
    await cluster?.stop();
    for (const folder of folders) rmSync(folder, { recursive: true, force: true });
  });
  for (const engine of ENGINES)
    describe(engine, () => {
      const env = { engine, servers: [] };
      before(async () => {
        env.mail = await startSmtpCatcher();
        if (engine === "postgres" && !cluster)
          cluster = process.env.TEAMSERVER_TEST_POSTGRES ? usePostgres(process.env.TEAMSERVER_TEST_POSTGRES) : await startPostgres();
      });
      after(async () => {
        for (const server of env.servers) await server.close();
        await env.mail.close();
      });
      env.newDatabase = async () => {
        if (engine === "postgres") return cluster.newDatabase();
        const folder = mkdtempSync(path.join(tmpdir(), "teamserver-sqlite-"));
        folders.push(folder);
        return path.join(folder, "teamserver.db");
      };
      env.start = async ({ settings = {}, ...seams } = {}) => {
        const key = engine === "postgres" ? { secretKey: randomBytes(32).toString("hex") } : {};
        const server = await startTestServer({ database: await env.newDatabase(), mail: env.mail, settings: { ...key, ...settings }, seams });
        env.servers.push(server);
        return server;
      };
      env.signUp = (server, address) => signUpByCode(server, env.mail, address);
      suite(env);
    });
}
