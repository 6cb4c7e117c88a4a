// The kept index answers searches exactly as our server's search route does.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { keptNoteIndex } from "../../mcp/note_index.js";
import { searchNoteRows } from "../../mcp/note_tools.js";
import { sharingRules } from "../../mcp/sharing.js";
import { defaultMcpPolicy } from "../../agents/mcp_policy.js";
import { routes as searchRoutes } from "../../notes/search.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { tempFolder } from "../helpers.js";

test("keyword search over the kept index ranks as the search route does", (t) => {
  const root = tempFolder();
  const home = path.join(root, "home");
  const dataDir = path.join(home, ".tavro");
  const vault = path.join(home, "vault");
  const notes = {
    "garden.md": "# Garden\n\nTomatoes and tomatillos grow beside basil. Tomato soup.\n",
    "kitchen.md": "# Tomato sauce\n\nBasil, garlic and tomatoes.\n",
    "travel/rome.md": "# Rome\n\nPasta with tomatoes in Trastevere, basil everywhere.\n",
    "code.md": "# Code\n\n```\ntomatoes in code only\n```\nNothing else here.\n",
    "empty.md": "",
  };
  // Words that many notes share, so that a rare first word leaves few notes
  // to walk word by word, and a common one many notes' word lists to walk.
  for (let i = 0; i < 600; i += 1) notes[`many/n${i}.md`] = `# Crop ${i}\n\nTomatoes number ${i} ripen slowly${i % 50 === 0 ? " beside basil" : ""}.\n`;
  for (const [name, text] of Object.entries(notes)) {
    fs.mkdirSync(path.dirname(path.join(vault, name)), { recursive: true });
    fs.writeFileSync(path.join(vault, name), text);
  }
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(path.join(dataDir, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
  const savedHome = process.env.HOME;
  process.env.HOME = home;
  const db = openDatabase(dataDir);
  migrate(db, SUBSYSTEMS);
  const index = keptNoteIndex({ db, dataDir, home, watch: false });
  t.after(() => {
    process.env.HOME = savedHome;
    index.close();
    db.close();
    fs.rmSync(root, { recursive: true, force: true });
  });
  const context = { db, dataDir, home, notes: index, rules: sharingRules(defaultMcpPolicy(), home, { realPath: index.realPath }) };
  const cases = [
    "tomato", "tomatoes", "basil tom", "basil tomatoes", "BASIL", "garlic basil", "t", "code", "pasta rome", "\"tomatoes\"",
    "nothing at all", "garlic tom", "garlic t", "ripen tomatoes", "slowly crop", "crop 12",
  ];
  for (const query of cases) {
    const route = searchRoutes.search_notes({ root: home, q: query, limit: 10 }, { db, dataDir });
    const kept = searchNoteRows(context, query, 10);
    assert.deepEqual(kept.map((hit) => [hit.path, hit.score, hit.snippet]), route.results.map((hit) => [hit.path, hit.score, hit.snippet]), query);
  }
});
