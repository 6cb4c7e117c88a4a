// The plain memory extractor over a generated multilingual vault: how many
// notes, memories and memories per note, and fifty memories sampled evenly,
// then a whole memory build with the entity graph after it, timed (the
// memories' part against a goal of 1,000 notes a second), and the entity
// build run again on its own.
// `node bench/plain_memories_bench.js [notes]` (600 unless given; the
// memory build's own benchmark reads 6,000).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { writeMultilingualVault } from "./multilingual_vault.js";

const count = Number(process.argv[2] ?? 600);
const NOTES_PER_SECOND_GOAL = 1000;
const home = fs.mkdtempSync(path.join(os.tmpdir(), "plain-bench-"));
process.env.HOME = home;
const vault = path.join(home, "Notes");
const files = writeMultilingualVault(vault, { count });

const zelko = new URL("../zelko/", import.meta.url);

const { openDatabase } = await import(new URL("core/db.js", zelko));
const { migrate } = await import(new URL("core/migrate.js", zelko));
const { createProgress } = await import(new URL("core/progress.js", zelko));
const { SUBSYSTEMS } = await import(new URL("subsystems.js", zelko));
const { buildRunner } = await import(new URL("memories/build_runner.js", zelko));
const dataDir = path.join(home, ".tavro");
const db = openDatabase(dataDir);
migrate(db, SUBSYSTEMS);
fs.writeFileSync(path.join(dataDir, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
const context = { db, dataDir, progress: createProgress(), log: (line) => console.log(`  log: ${line}`) };
// The entity graph follows the memories inside the same job: its first
// report splits the job's time in two.
let entitiesFrom = null;
const report = context.progress.report.bind(context.progress);
context.progress.report = (kind, state) => {
  if (kind === "entities" && entitiesFrom === null) entitiesFrom = performance.now();
  return report(kind, state);
};
let started = performance.now();
buildRunner(context).start({ root: null, scan: true, build: true });
await buildRunner(context).finished();
const ended = performance.now();
const built = (entitiesFrom ?? ended) - started;
if (entitiesFrom !== null) console.log(`entities after the memories, in the same job: ${((ended - entitiesFrom) / 1000).toFixed(2)} s`);
const stored = db.prepare(
  `SELECT m.source_path AS file, m.text, (SELECT group_concat(e.name || ':' || e.type, ', ') FROM memory_mentions x
     JOIN memory_entities e ON e.id = x.entity_id WHERE x.memory_id = m.id) AS entities
   FROM memories m WHERE m.status = 'active' ORDER BY m.id`,
).all();
console.log(`notes ${files.length}, memories ${stored.length}, memories per note ${(stored.length / files.length).toFixed(2)}, built in ${(built / 1000).toFixed(2)} s`);
const rate = files.length / (built / 1000);
console.log(`memory build: ${rate.toFixed(0)} notes/s (goal ${NOTES_PER_SECOND_GOAL}, ratio ${(rate / NOTES_PER_SECOND_GOAL).toFixed(2)})`);
const step = Math.max(1, Math.floor(stored.length / 50));
console.log("fifty sampled:");
for (let i = 0; i < stored.length && i / step < 50; i += step)
  console.log(`  ${path.basename(stored[i].file)}: ${stored[i].text}  [${stored[i].entities ?? ""}]`);
const { routes } = await import(new URL("entities/graph_build.js", zelko));
started = performance.now();
const graph = await routes.entities_build({ force: false }, context);
console.log(`entity build again: ${graph.total} entities in ${((performance.now() - started) / 1000).toFixed(2)} s`);
const types = db.prepare("SELECT type, count(*) AS n FROM entities WHERE status = 'active' GROUP BY type ORDER BY n DESC").all();
console.log(`entities by type: ${types.map((t) => `${t.type} ${t.n}`).join(", ")}`);
const top = db.prepare(
  `SELECT e.name, e.type, count(*) AS n FROM entities e JOIN entity_memories x ON x.entity_id = e.id
   WHERE e.status = 'active' GROUP BY e.id ORDER BY n DESC LIMIT 12`,
).all();
console.log(`most linked: ${top.map((t) => `${t.name} (${t.type}, ${t.n})`).join(", ")}`);
db.close();
fs.rmSync(home, { recursive: true, force: true });
