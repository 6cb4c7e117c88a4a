// Our MCP server as an AI app meets it, on a generated vault of 5,000 notes:
// the real script started from the entry AI apps get, spoken to by the SDK's
// own client over stdio. Prints the start-up time and each tool's median and
// p99 over 200 calls, against a goal of a 10 ms median and a 50 ms p99.
// Run: node bench/mcp_bench.js [notes]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { mcpServerEntry } from "../zelko/agents/home.js";
import { openDatabase } from "../zelko/core/db.js";
import { migrate } from "../zelko/core/migrate.js";
import { addMemory } from "../zelko/memories/store.js";
import { SUBSYSTEMS } from "../zelko/subsystems.js";

// The SDK is a package of our server's folder.
const fromZelko = createRequire(new URL("../zelko/package.json", import.meta.url));
const { Client } = await import(fromZelko.resolve("@modelcontextprotocol/sdk/client/index.js"));
const { StdioClientTransport } = await import(fromZelko.resolve("@modelcontextprotocol/sdk/client/stdio.js"));

const NOTES = Number(process.argv[2] ?? 5000);
const CALLS = 200;
const GOAL = { median: 10, p99: 50 };
const SCRIPT = path.resolve(import.meta.dirname, "../zelko/mcp/tavro-mcp.js");

// A fixed pseudo-random sequence, so every run measures the same vault.
let seed = 42;
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
const pick = (list) => list[Math.floor(random() * random() * list.length)];

const SYLLABLES = ["ka", "lo", "mi", "ren", "sa", "to", "vel", "quo", "dan", "ise", "mor", "pil", "tru", "go", "zen"];
const VOCABULARY = Array.from({ length: 3000 }, (_, i) => {
  let word = "";
  for (let n = i + 7; n > 0; n = Math.floor(n / SYLLABLES.length)) word += SYLLABLES[n % SYLLABLES.length];
  return word;
});
const TAGS = ["project", "people", "idea", "meeting", "reading", "travel", "health", "money", "garden", "code"];

function makeVault() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "tavro-mcp-bench-"));
  const home = path.join(root, "home");
  const dataDir = path.join(home, ".tavro");
  const vault = path.join(home, "vault");
  const notes = [];
  for (let i = 0; i < NOTES; i += 1) {
    const folder = path.join(vault, `area ${i % 40}`, `topic ${i % 7}`);
    fs.mkdirSync(folder, { recursive: true });
    const words = Array.from({ length: 80 + Math.floor(random() * 160) }, () => pick(VOCABULARY));
    const title = `${pick(VOCABULARY)} ${pick(VOCABULARY)} ${i}`;
    const file = path.join(folder, `${title}.md`);
    fs.writeFileSync(file, `# ${title}\n\n${words.join(" ")}\n\n#${TAGS[i % TAGS.length]}\n`);
    notes.push(file);
  }
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(path.join(dataDir, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
  fs.writeFileSync(path.join(dataDir, "mcp.json"), JSON.stringify({ enabled: true, tools: {}, kinds: {}, blockedWords: ["secretword"], privateFolders: [path.join(vault, "area 3")] }));
  const db = openDatabase(dataDir);
  migrate(db, SUBSYSTEMS);
  const memories = [];
  for (let i = 0; i < 500; i += 1) {
    memories.push(addMemory(db, { text: `${pick(VOCABULARY)} ${pick(VOCABULARY)} matters for ${pick(VOCABULARY)}`, kind: "fact", sourceTitle: "Bench", extractor: "pack" }));
  }
  db.close();
  return { root, home, dataDir, notes, memories };
}

function figures(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
  return { median: at(0.5), p99: at(0.99) };
}

const made = performance.now();
const vault = makeVault();
console.log(`vault of ${NOTES} notes made in ${(performance.now() - made).toFixed(0)} ms`);
const entry = mcpServerEntry(vault.dataDir, undefined, { TAVRO_MCP_ENTRY: SCRIPT });
const client = new Client({ name: "bench", version: "1.0.0" });
try {
  const started = performance.now();
  await client.connect(new StdioClientTransport({
    command: entry.command, args: entry.args, env: { PATH: process.env.PATH, HOME: vault.home, ...entry.env }, stderr: "inherit",
  }));
  const connected = performance.now();
  await client.callTool({ name: "recent_notes", arguments: { limit: 1 } });
  const ready = performance.now();
  console.log(`start-up: connected in ${(connected - started).toFixed(0)} ms, first answer (the index built) after ${(ready - started).toFixed(0)} ms`);

  const argumentsOf = {
    search_notes: (i) => ({ query: `${VOCABULARY[(i * 7) % 400]} ${VOCABULARY[(i * 13) % 60].slice(0, 3)}` }),
    read_note: (i) => ({ path: vault.notes[(i * 37) % vault.notes.length] }),
    recent_notes: () => ({ limit: 10 }),
    related_notes: (i) => ({ path: vault.notes[(i * 53) % vault.notes.length] }),
    list_tags: () => ({}),
    recall_memories: (i) => ({ query: VOCABULARY[(i * 11) % 300] }),
    get_memory_source: (i) => ({ id: vault.memories[i % vault.memories.length] }),
    memory_stats: () => ({}),
  };
  const goalTools = new Set(["search_notes", "read_note", "recent_notes"]);
  let met = true;
  for (const [tool, args] of Object.entries(argumentsOf)) {
    const times = [];
    for (let i = 0; i < CALLS; i += 1) {
      const asked = performance.now();
      const answer = await client.callTool({ name: tool, arguments: args(i) });
      times.push(performance.now() - asked);
      if (i === 0 && answer.isError && !/not shared/.test(answer.content[0].text)) throw new Error(`${tool}: ${answer.content[0].text}`);
    }
    const { median, p99 } = figures(times);
    const goal = goalTools.has(tool) ? ` (median / goal ${(median / GOAL.median).toFixed(2)}, p99 / goal ${(p99 / GOAL.p99).toFixed(2)})` : "";
    if (goalTools.has(tool) && (median >= GOAL.median || p99 >= GOAL.p99)) met = false;
    console.log(`${tool.padEnd(18)} median ${median.toFixed(2).padStart(7)} ms   p99 ${p99.toFixed(2).padStart(7)} ms${goal}`);
  }
  console.log(met ? "goal met: search_notes, read_note and recent_notes under 10 ms median and 50 ms p99" : "goal NOT met");
} finally {
  await client.close();
  fs.rmSync(vault.root, { recursive: true, force: true });
}
