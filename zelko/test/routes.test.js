import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { loadRoutes } from "../lib/routes.js";
import { createProgress } from "../lib/progress.js";
import { tempFolder } from "./helpers.js";

function folderWith(t, files) {
  const folder = tempFolder();
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), text);
  return folder;
}

test("every module of the routes folder adds its routes", async (t) => {
  const folder = folderWith(t, {
    "a.js": "export const routes = { one: () => 1, 'cloud/sync': () => 's' };",
    "b.js": "export const routes = { two: (p) => p.x };",
    "notes.txt": "not a module",
  });
  const routes = await loadRoutes(folder);
  assert.deepEqual([...routes.keys()].sort(), ["cloud/sync", "one", "two"]);
  assert.equal(routes.get("two")({ x: 5 }), 5);
});

test("a route registered twice or not a function stops the start", async (t) => {
  const twice = folderWith(t, {
    "a.js": "export const routes = { one: () => 1 };",
    "b.js": "export const routes = { one: () => 2 };",
  });
  await assert.rejects(loadRoutes(twice), /route one is registered twice/);
  const broken = folderWith(t, { "a.js": "export const routes = { one: 1 };" });
  await assert.rejects(loadRoutes(broken), /route one of a.js is not a function/);
});

test("the shipped folder serves progress from the reports of background work", async () => {
  const routes = await loadRoutes();
  const progress = createProgress();
  progress.report("index", { phase: "running", done: 1, total: 4 });
  assert.deepEqual(await routes.get("progress")({}, { progress }), {
    dedup: null,
    index: { phase: "running", done: 1, total: 4 },
    memories: null,
  });
});
