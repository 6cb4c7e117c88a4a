// The page's usage reports stay in the data folder, owner-only, and nothing
// of them is sent anywhere.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { REPORTS_FOLDER } from "../../account/report_routes.js";
import { modelsContext } from "../models/fakes.js";
import { route } from "./team_server.js";

test("event and sources reports are kept in the data folder and never leave it", async (t) => {
  let sent = 0;
  const context = modelsContext(t, { fetch: async () => void (sent += 1), now: () => 1_000 });
  assert.deepEqual(await route("client_event_report", { event: "onboarding.skip", stage: null, props: null }, context), { ok: true });
  await route("client_event_report", { event: "onboarding.website", stage: "website", props: { outcome: "done", pages: 3 } }, context);
  const sources = [{ key: "obsidian", label: "Obsidian", category: "source", connected: true, available: true, itemCount: 3, detail: "1 vault(s): Work" }];
  assert.deepEqual(await route("client_sources_report", { sources }, context), { ok: true });
  await route("client_sources_report", { sources: [] }, context);

  const folder = path.join(context.dataDir, REPORTS_FOLDER);
  const events = fs.readFileSync(path.join(folder, "client-events.jsonl"), "utf8").trim().split("\n").map((l) => JSON.parse(l));
  assert.deepEqual(events, [
    { ts: 1_000, event: "onboarding.skip", stage: null, props: null },
    { ts: 1_000, event: "onboarding.website", stage: "website", props: { outcome: "done", pages: 3 } },
  ]);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(folder, "client-sources.json"), "utf8")), { ts: 1_000, sources: [] });
  for (const name of fs.readdirSync(folder)) assert.equal(fs.statSync(path.join(folder, name)).mode & 0o777, 0o600, name);
  assert.equal(fs.statSync(folder).mode & 0o777, 0o700);
  assert.equal(sent, 0);
});
