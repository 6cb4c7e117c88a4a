// Murmio and the other dictation apps from the files they keep on this
// computer: found and counted, read into notes and memories once, read again
// only when a transcript changed, and switched by the user alone.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { autoReadDue, DAY_MS } from "../../connectors/auto_read.js";
import { READERS } from "../../connectors/index.js";
import { connectorContext, settled } from "./fakes.js";

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

test("Murmio's transcripts are found, read once into notes and memories, and read again when changed", async (t) => {
  const { call, db, home } = connectorContext(t);
  assert.deepEqual(await call("murmio_detect"), { found: false, noteCount: 0 });
  assert.deepEqual(await call("murmio_connect", { transcriptsPath: null }), { ok: false, error: "not_found" });

  const folder = path.join(home, "Murmio", "Transcripts");
  write(path.join(folder, "2026-03-01 standup.txt"), "We agreed to ship the new onboarding flow next Tuesday.");
  write(path.join(folder, "call.json"), JSON.stringify({ title: "Call with Grace", createdAt: "2026-03-02T10:00:00Z",
    text: "Grace prefers short written updates over long calls every week." }));
  write(path.join(folder, "broken.json"), "{ not json");
  write(path.join(folder, "notes.pdf"), "not a transcript");
  assert.deepEqual(await call("murmio_detect"), { found: true, noteCount: 3 });

  assert.deepEqual(await call("murmio_connect", {}), { ok: true, scanStarted: true });
  const status = await settled(call, "murmio_status");
  assert.equal(status.connected, true);
  assert.equal(status.processedCount, 2);
  assert.ok(status.memoryCount >= 2);
  const memories = db.prepare("SELECT text, source_path FROM memories").all();
  assert.ok(memories.some((m) => m.text.includes("short written updates")));
  assert.ok(memories.every((m) => m.source_path.includes("/memory-files/Sources/Murmio/")));

  assert.deepEqual(await call("murmio_sync", {}), { ok: true, read: 0, memoriesInserted: 0, triage: {} });
  write(path.join(folder, "2026-03-01 standup.txt"), "We agreed to ship the new onboarding flow next Friday instead.");
  assert.equal((await call("murmio_sync", {})).read, 1);
  assert.equal((await call("murmio_sync", { reextract: true })).read, 2);
});

test("a Murmio folder the user names must exist; disconnecting turns automatic reading off for good", async (t) => {
  const { call, context, home } = connectorContext(t);
  assert.deepEqual(await call("murmio_connect", { transcriptsPath: path.join(home, "nowhere") }),
    { ok: false, error: "folder_not_found" });
  assert.deepEqual(await call("murmio_disconnect"), { ok: false, error: "not_connected" });
  const folder = path.join(home, "elsewhere");
  write(path.join(folder, "a.md"), "Remember that the office moves to Manchester in June.");
  assert.equal((await call("murmio_connect", { transcriptsPath: folder })).ok, true);
  await settled(call, "murmio_status");
  assert.deepEqual(await call("murmio_disconnect"), { ok: true });

  const later = Date.now() + 30 * DAY_MS;
  assert.equal(autoReadDue(context, READERS, later).includes("murmio"), false);
  await call("murmio_sync", {});
  assert.equal((await call("murmio_status")).connected, false, "a manual read leaves it off");
  assert.equal(autoReadDue(context, READERS, later).includes("murmio"), false);
});

test("a Murmio folder as broad as the home folder is refused", async (t) => {
  const { call, home } = connectorContext(t);
  const table = [
    [home, "folder_too_broad"],
    [path.dirname(home), "folder_too_broad"],
    ["/", "folder_too_broad"],
    ["Murmio/Transcripts", "invalid_folder"],
  ];
  for (const [transcriptsPath, error] of table)
    assert.deepEqual(await call("murmio_connect", { transcriptsPath }), { ok: false, error }, transcriptsPath);
  assert.equal((await call("murmio_status")).connected, false);
});

test("the Murmio listing skips dot folders and what ignore.json excludes, and is reused between polls", async (t) => {
  const { call, home } = connectorContext(t);
  const folder = path.join(home, "Murmio", "Transcripts");
  write(path.join(folder, "kept.txt"), "The studio lease renews every March.");
  write(path.join(folder, "2026", "march.md"), "Order the new microphones before the tour.");
  write(path.join(folder, ".cache", "draft.txt"), "half a sentence");
  write(path.join(folder, ".hidden.txt"), "hidden");
  write(path.join(folder, "private", "diary.txt"), "Never to be read.");
  write(path.join(folder, "secret-call.json"), JSON.stringify({ text: "Not for memories." }));
  write(path.join(home, ".tavro", "ignore.json"),
    JSON.stringify({ folders: [path.join(folder, "private")], globs: ["secret-*"] }));
  assert.deepEqual(await call("murmio_detect"), { found: true, noteCount: 2 });

  write(path.join(folder, "later.txt"), "Call the venue about the sound check on Friday.");
  assert.equal((await call("murmio_status")).noteCount, 2, "a poll reuses the listing");
  assert.equal((await call("murmio_sync", {})).read, 3, "a read lists the folder again");
  assert.equal((await call("murmio_status")).noteCount, 3);
});

test("Wispr Flow and Willow Voice are detected and imported one source at a time", async (t) => {
  const { call, home } = connectorContext(t);
  const flow = path.join(home, ".config", "Wispr Flow", "history");
  write(path.join(flow, "one.txt"), "Book the dentist appointment for the second week of April.");
  write(path.join(flow, "two.txt"), "The quarterly report is due to the board on the fifth of May.");
  assert.deepEqual(await call("dictation_detect"), {
    wisprflow: { label: "Wispr Flow", found: true, noteCount: 2 },
    willow: { label: "Willow Voice", found: false, noteCount: 0 },
  });
  const cases = [
    [{ source: "willow" }, { ok: false, error: "not_found" }],
    [{ source: "otherapp" }, { ok: false, error: "unknown_source" }],
    [{ source: "toString" }, { ok: false, error: "unknown_source" }],
  ];
  for (const [params, expected] of cases) assert.deepEqual(await call("dictation_import", params), expected);

  const imported = await call("dictation_import", { source: "wisprflow", mode: "commit", limit: 1, force: false });
  assert.equal(imported.ok, true);
  assert.equal(imported.read, 1);
  const status = await call("dictation_status");
  assert.equal(status.sources.wisprflow.processedCount, 1);
  assert.ok(status.sources.wisprflow.memoryCount >= 1);
  assert.equal(status.sources.willow.processedCount, 0);
  assert.equal(status.cadenceDays, 1);
});

test("the dictation switch and cadence are the user's: refused values keep what is in force", async (t) => {
  const { call, context, home } = connectorContext(t);
  write(path.join(home, ".config", "Willow Voice", "history", "a.txt"), "Call the landlord about the broken heater on Monday.");
  assert.deepEqual(await call("dictation_set_cadence", { days: 3 }), { ok: true, cadenceDays: 3 });
  assert.deepEqual(await call("dictation_set_cadence", { days: -1 }), { ok: false, error: "bad_cadence", cadenceDays: 3 });
  assert.deepEqual(await call("dictation_set_auto", { enabled: true }), { ok: true, auto: true });
  const now = Date.now();
  assert.deepEqual(autoReadDue(context, READERS, now), ["dictation"]);
  await settled(call, "dictation_status");
  assert.deepEqual(await call("dictation_set_auto", { enabled: false }), { ok: true, auto: false });
  await call("dictation_import", { source: "willow" });
  assert.equal((await call("dictation_status")).auto, false, "an import leaves the switch off");
  assert.deepEqual(autoReadDue(context, READERS, now + 10 * DAY_MS), []);
});
