import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as uncheckedRoutes } from "../../notes/scan.js";
import { scratchFolder } from "../scratch.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

function notes(folder, count) {
  fs.mkdirSync(folder, { recursive: true });
  for (let i = 0; i < count; i++) fs.writeFileSync(path.join(folder, `n${i}.md`), "x");
}

test("note folders are found under home, cached, forced afresh and dismissed", (t) => {
  const home = scratchFolder(t);
  const dataDir = path.join(home, ".tavro");
  notes(path.join(home, "Journal"), 4);
  notes(path.join(home, "Journal", "2024"), 2);
  notes(path.join(home, "Vault", ".obsidian"), 0);
  notes(path.join(home, "Vault", "deep", "er"), 1);
  notes(path.join(home, "code", "node_modules", "pkg"), 9);
  notes(path.join(home, "Few"), 2);
  let clock = 1000;
  const context = { home, dataDir, now: () => clock };

  const first = routes.notes_scan_folders({ force: false }, context);
  assert.deepEqual(first, {
    found: [
      { path: path.join(home, "Journal"), name: "Journal", mdCount: 6, vault: false },
      { path: path.join(home, "Vault"), name: "Vault", mdCount: 1, vault: true },
    ],
    dismissed: [],
    fromCache: false,
  });

  notes(path.join(home, "Later"), 3);
  assert.equal(routes.notes_scan_folders({}, context).fromCache, true);
  const forced = routes.notes_scan_folders({ force: true }, context);
  assert.equal(forced.fromCache, false);
  assert.equal(forced.found.length, 3);

  assert.deepEqual(routes.notes_scan_dismiss({ path: path.join(home, "Journal") }, context), { ok: true });
  clock += 2 * 60 * 60 * 1000;
  const after = routes.notes_scan_folders({ force: false }, context);
  assert.equal(after.fromCache, false);
  assert.deepEqual(after.dismissed, [path.join(home, "Journal")]);
  assert.deepEqual(after.found.map((f) => f.name).sort(), ["Later", "Vault"]);
});
