// The Notion connector against a fake Notion API: the integration token
// checked and kept only in the key store, a page read into a note and its
// memories, unedited pages left alone, and automatic reading that only the
// user's connect turns on.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";
import { autoReadDue } from "../../connectors/auto_read.js";
import { READERS } from "../../connectors/index.js";
import { TOKEN_ACCOUNT } from "../../connectors/notion.js";
import { API_SETTING } from "../../connectors/notion_api.js";
import { setSetting } from "../../core/settings.js";
import { connectorContext, settled } from "./fakes.js";
import { fakeNotion } from "./fake_notion.js";

const TOKEN = "secret_notionIntegrationToken42";

async function notion(t) {
  const api = await fakeNotion(t, { token: TOKEN });
  const connector = connectorContext(t);
  setSetting(connector.db, API_SETTING, api.url);
  return { ...connector, api };
}

const ROADMAP = [
  ["heading_1", "Roadmap"],
  ["paragraph", "The mobile app ships to the first customers in September."],
  ["bulleted_list_item", "Hire a second designer before the launch.", [["paragraph", "Maya leads the hiring."]]],
  ["to_do", "Book the launch venue in Leeds."],
];

test("one Notion page becomes a note and memories; an unedited page is not fetched again", async (t) => {
  const { api, call, context, db } = await notion(t);
  assert.deepEqual(await call("notion_detect"), { found: false, pageCount: 0 });
  assert.deepEqual(await call("notion_connect", { dbPath: null }), { ok: false, error: "token_required" });
  assert.deepEqual(await call("notion_connect", { dbPath: null, token: "secret_wrong" }), { ok: false, error: "invalid_token" });
  assert.equal(context.keyring.secrets.has(TOKEN_ACCOUNT), false);

  api.page("page-1", "Roadmap 2026", ROADMAP, "2026-03-01T10:00:00.000Z");
  assert.deepEqual(await call("notion_connect", { dbPath: null, token: TOKEN }), { ok: true, scanStarted: true });
  assert.equal(context.keyring.secrets.get(TOKEN_ACCOUNT), TOKEN);
  const status = await settled(call, "notion_status");
  assert.deepEqual([status.connected, status.available, status.pageCount, status.processedCount], [true, true, 1, 1]);
  assert.ok(status.memoryCount >= 1);

  const [{ note_path: note }] = db.prepare("SELECT note_path FROM connector_items WHERE connector = 'notion'").all();
  assert.match(note, /memory-files\/Sources\/Notion\/2026-03-01 Roadmap 2026\.md$/);
  const text = fs.readFileSync(note, "utf8");
  for (const line of ["# Roadmap", "first customers in September", "- Hire a second designer", "  Maya leads the hiring.",
    "- [ ] Book the launch venue"]) assert.ok(text.includes(line), line);
  assert.ok(db.prepare("SELECT text FROM memories").all().some((m) => m.text.includes("September")));

  const fetched = api.requests.filter((p) => p.includes("/blocks/")).length;
  const again = await call("notion_sync", { mode: "commit", limit: null, reextract: false });
  assert.deepEqual([again.ok, again.read, again.unchanged], [true, 0, 1]);
  assert.equal(api.requests.filter((p) => p.includes("/blocks/")).length, fetched);
  const forced = await call("notion_sync", { mode: "commit", limit: null, reextract: true });
  assert.equal(forced.read, 1);
  assert.equal(JSON.stringify(db.prepare("SELECT * FROM connector_state").all()).includes(TOKEN), false);
});

test("reads never turn automatic reading on; only connect does, and disconnect turns it off", async (t) => {
  const { api, call, context } = await notion(t);
  api.page("page-1", "Roadmap 2026", ROADMAP);
  context.keyring.secrets.set(TOKEN_ACCOUNT, TOKEN);
  assert.deepEqual(await call("notion_disconnect"), { ok: false, error: "not_connected" });
  assert.equal((await call("notion_sync", {})).read, 1);
  assert.equal((await call("notion_status")).connected, false);
  assert.equal(autoReadDue(context, READERS, Date.now() + 2 * 60 * 60 * 1000).includes("notion"), false);

  assert.equal((await call("notion_connect", {})).ok, true);
  await settled(call, "notion_status");
  const later = Date.now() + 2 * 60 * 60 * 1000;
  assert.deepEqual(autoReadDue(context, READERS, later).filter((n) => n === "notion"), ["notion"]);
  await settled(call, "notion_status");
  assert.deepEqual(await call("notion_disconnect"), { ok: true });
  assert.equal(autoReadDue(context, READERS, later + 2 * 60 * 60 * 1000).includes("notion"), false);
  assert.deepEqual([(await call("notion_status")).connected, (await call("notion_detect")).found], [false, true]);
});
