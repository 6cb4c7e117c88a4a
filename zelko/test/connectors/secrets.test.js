// Planted secrets (an app password, tokens and keys), given to every connector
// route, reach no log line, no output of the process and no answer.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { SERVER_SETTING } from "../../connectors/gmail_imap.js";
import { routes as handlers } from "../../connectors/index.js";
import { CONTRACTS_DIR } from "../../core/contracts.js";
import { checkedRoutes } from "../helpers.js";
import { setSetting } from "../../core/settings.js";
import { connectorContext, fakeWebsite, html, settled } from "./fakes.js";
import { fakeImap, message } from "./fake_imap.js";
import { startIdentityProvider } from "../../../teamserver/test/fake_identity_provider.js";
import { ENDPOINTS_SETTING, TOKEN_ACCOUNT as GOOGLE_TOKENS } from "../../connectors/google_sign_in.js";
import { API_SETTING } from "../../connectors/notion_api.js";
import { KEY_ACCOUNT as SPEECH_KEY, SERVICE_SETTING } from "../../connectors/speech_token.js";
import { fakeDrive } from "./fake_drive.js";
import { fakeNotion } from "./fake_notion.js";
import { fakeTeamServer } from "./fake_team_server.js";

// Held to each route's contract, as the server dispatches them.
const routes = checkedRoutes(handlers);

// The planted members each route takes, and its required ones filled in,
// so that every route runs its handler with whatever secret it accepts.
const CONTRACTS = JSON.parse(fs.readFileSync(path.join(CONTRACTS_DIR, "routes", "connectors.json"), "utf8"));
const REQUIRED = { source: "wisprflow", mode: "manual", ids: ["doc-1"], folder: "/nowhere", email: "ada@example.test", appPassword: "" };
function fitted(route, planted) {
  const { properties, required = [] } = CONTRACTS[route].args;
  const taken = Object.entries(planted).filter(([key]) => key in properties);
  return { ...Object.fromEntries(required.map((key) => [key, REQUIRED[key]])), ...Object.fromEntries(taken) };
}

const SECRET = "qwertyuiopasdfgh";
const NOTION_TOKEN = "secret_plantedNotionToken";
const SPEECH_SECRET = "planted-speech-service-key";

// Runs `work` while copying everything the process writes; answers the copy.
async function capturingOutput(work) {
  const written = [];
  const original = { out: process.stdout.write, err: process.stderr.write };
  process.stdout.write = function (chunk, ...rest) {
    written.push(String(chunk));
    return original.out.call(this, chunk, ...rest);
  };
  process.stderr.write = function (chunk, ...rest) {
    written.push(String(chunk));
    return original.err.call(this, chunk, ...rest);
  };
  try {
    await work();
  } finally {
    process.stdout.write = original.out;
    process.stderr.write = original.err;
  }
  return written.join("");
}

test("a planted secret is in no log after every connector route", async (t) => {
  const imap = await fakeImap(t, { user: "ada@example.test", password: SECRET, mailboxes: {
    INBOX: [message({ from: "g@example.test", to: "ada@example.test", subject: "Hello", date: new Date().toUTCString(),
      body: "A short note about the garden party on Sunday afternoon." })] } });
  const site = await fakeWebsite(t, { "/": html("Home", "<p>Acme sells garden tools to small farms in Yorkshire.</p>") });
  const { context, logged } = connectorContext(t);
  setSetting(context.db, SERVER_SETTING, { host: "127.0.0.1", port: imap.port, secure: false });
  const answers = [];
  const written = await capturingOutput(async () => {
    const planted = { email: "ada@example.test", appPassword: SECRET, url: site.url, siteId: null, relation: "mine",
      relationKind: "own", deleteMemories: true };
    for (const route of Object.keys(routes)) answers.push(await routes[route](fitted(route, planted), context));
    answers.push(await routes.gmail_imap_connect({ email: "ada@example.test", appPassword: "wrongwrongwrongw" }, context));
    for (const route of Object.keys(routes)) answers.push(await routes[route](fitted(route, planted), context));
    answers.push(await routes.gmail_imap_check_now({}, context));
  });
  assert.equal(JSON.stringify(answers).includes(SECRET), false);
  assert.equal(written.includes(SECRET), false);
  assert.equal(logged.join("\n").includes(SECRET), false);
  assert.ok(imap.lines.some((line) => line.includes(SECRET)), "the password did reach the mail server");
});

test("planted Google, Notion and speech service tokens are in no log and no answer, through reads and failures", async (t) => {
  const provider = await startIdentityProvider({ clientId: "tavro-desktop", expiresIn: 30 });
  t.after(() => provider.close());
  const drive = await fakeDrive(t, provider);
  drive.put({ id: "doc-1", name: "Plan", content: "We plant the tomatoes in the south bed in April." });
  const notion = await fakeNotion(t, { token: NOTION_TOKEN });
  notion.page("page-1", "Roadmap", [["paragraph", "The mobile app ships in September to the first customers."]]);
  const team = await fakeTeamServer(t, { "POST /v1/linkedin/posts": { posts: [] } });
  const { context, db, logged } = connectorContext(t, { env: { TAVRO_GOOGLE_CLIENT_ID: "tavro-desktop" } });
  setSetting(db, ENDPOINTS_SETTING, { authorizeUrl: provider.authorizeUrl, tokenUrl: provider.tokenUrl,
    userinfoUrl: provider.userinfoUrl, driveUrl: drive.driveUrl });
  setSetting(db, API_SETTING, notion.url);
  setSetting(db, SERVICE_SETTING, { grantUrl: `${notion.url}/no-grant-here` });
  context.keyring.secrets.set(SPEECH_KEY, SPEECH_SECRET);
  await team.signIn(context);
  const answers = [];
  const planted = [NOTION_TOKEN, SPEECH_SECRET];
  const written = await capturingOutput(async () => {
    await fetch((await routes.gdrive_google_start({}, context)).url);
    const google = JSON.parse(context.keyring.secrets.get(GOOGLE_TOKENS));
    planted.push(google.accessToken, google.refreshToken);
    const params = { token: NOTION_TOKEN, dbPath: null, mode: "manual", ids: ["doc-1"], deleteMemories: false };
    answers.push(await routes.notion_connect({ token: `${NOTION_TOKEN}-wrong` }, context));
    const staying = Object.keys(routes).filter((route) => !route.endsWith("disconnect"));
    for (const route of staying) answers.push(await routes[route](fitted(route, params), context));
    for (const status of ["notion_status", "gdrive_status"]) await settled((route) => routes[route]({}, context), status);
    provider.expireAll();
    context.keyring.secrets.set(GOOGLE_TOKENS, JSON.stringify({ ...google, refreshToken: `${google.refreshToken}x` }));
    for (const route of staying) answers.push(await routes[route](fitted(route, params), context));
    for (const route of Object.keys(routes)) answers.push(await routes[route](fitted(route, params), context));
    for (const status of ["notion_status", "gdrive_status"]) await settled((route) => routes[route]({}, context), status);
  });
  assert.ok(answers.some((answer) => answer?.error === "reauth_required"), "the failures were reached");
  for (const secret of planted) {
    assert.equal(JSON.stringify(answers).includes(secret), false);
    assert.equal(written.includes(secret), false);
    assert.equal(logged.join("\n").includes(secret), false);
    assert.equal(JSON.stringify(db.prepare("SELECT * FROM connector_state").all()).includes(secret), false);
  }
});
