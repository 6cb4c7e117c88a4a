// How fast the server answers the list and status routes the page polls for
// a heavy user (50,000 memories, 10,000 entities, 5,000 bot threads, 20,000
// notes), with the arguments the page sends, and how long a progress poll
// waits meanwhile; against a reference of 50 ms for both.
// Run: node bench/scale_bench.js [rounds] [part of a route's name, to time only those]
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { openDatabase } from "../zelko/core/db.js";
import { post, startServer, tempFolder } from "../zelko/test/helpers.js";

const REFERENCE_MS = 50;
const ROUNDS = Number(process.argv[2]) || 7;
const ONLY = process.argv[3] ?? "";
const SIZES = { memories: 50_000, entities: 10_000, threads: 5_000, notes: 20_000 };
// One bot holds the threads of an hourly routine; the others share the chats.
const ROUTINE_SHARE = 0.8;
const CHAT_BOTS = 4;
const HOUR_MS = 3_600_000;

const WORDS = (
  "alpha budget client design draft email friday garden invoice launch meeting notes offer plan " +
  "quarter review roadmap sales schedule search server spring summer team travel update vendor week"
).split(" ");

// A fixed sequence, so every run seeds the same data.
let seed = 7;
function next(n) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed % n;
}
function sentence(count) {
  return Array.from({ length: count }, () => WORDS[next(WORDS.length)]).join(" ");
}

function seedNotes(db, home, now) {
  const root = path.join(home, "notes");
  const addNote = db.prepare(
    "INSERT INTO notes (root, path, rel, title, tags, text, size, mtime) VALUES (?, ?, ?, ?, '[]', ?, ?, ?)",
  );
  const addSource = db.prepare(
    "INSERT INTO memory_sources (path, title, size, mtime, state, memories, queued_at, built_at) VALUES (?, ?, ?, ?, 'built', 0, ?, ?)",
  );
  const paths = [];
  for (let i = 0; i < SIZES.notes; i++) {
    const rel = `folder${Math.floor(i / 200)}/note${i}.md`;
    const file = path.join(root, rel);
    const text = `# Note ${i}\n\n${sentence(40)}\n`;
    if (i % 200 === 0) fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
    addNote.run(root, file, rel, `Note ${i}`, text, text.length, now / 1000);
    addSource.run(file, `Note ${i}`, text.length, now / 1000, now, now);
    paths.push(file);
  }
  db.prepare("INSERT INTO indexed_roots (root, indexed_at, count) VALUES (?, ?, ?)").run(root, now, SIZES.notes);
  return paths;
}

function seedMemories(db, notes, now) {
  const add = db.prepare(
    `INSERT INTO memories (text, drawn_text, source_path, source_title, created_at, updated_at, kind, status, extractor)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'plain')`,
  );
  const kinds = ["fact", "preference", "event", "person", "task"];
  for (let i = 0; i < SIZES.memories; i++) {
    const text = sentence(12);
    const note = i % notes.length;
    const at = now - next(200) * 24 * HOUR_MS;
    add.run(text, text, notes[note], `Note ${note}`, at, at, kinds[i % kinds.length], i % 10 === 0 ? "replaced" : "active");
  }
  db.prepare("UPDATE memory_sources SET memories = (SELECT count(*) FROM memories WHERE source_path = path)").run();
}

function seedEntities(db, now) {
  const add = db.prepare(
    `INSERT INTO entities (canonical_key, name, type, status, origin, created_at, updated_at)
     VALUES (?, ?, ?, 'active', 'build', ?, ?)`,
  );
  const alias = db.prepare("INSERT INTO entity_aliases (entity_id, alias, alias_key) VALUES (?, ?, ?)");
  const link = db.prepare("INSERT OR IGNORE INTO entity_memories (entity_id, memory_id) VALUES (?, ?)");
  const suggest = db.prepare(
    "INSERT OR IGNORE INTO entity_merge_suggestions (survivor_id, loser_id, score, reason) VALUES (?, ?, ?, 'similar name')",
  );
  const types = ["person", "company", "project", "topic", "place", "tool"];
  for (let i = 1; i <= SIZES.entities; i++) {
    const name = `${WORDS[i % WORDS.length]} ${WORDS[(i * 7) % WORDS.length]} ${i}`;
    const { lastInsertRowid: id } = add.run(`key${i}`, name, types[i % types.length], now, now);
    alias.run(id, name.toUpperCase(), `alias${i}`);
  }
  for (let memory = 1; memory <= SIZES.memories; memory++) {
    link.run(1 + next(SIZES.entities), memory);
    link.run(1 + next(SIZES.entities), memory);
  }
  for (let i = 1; i <= 2000; i++) suggest.run(i, i + 5000, 0.8 + next(20) / 100);
}

function seedThreads(db, botIds, jobId, now) {
  const addRun = db.prepare(
    `INSERT INTO bot_runs (id, bot_id, thread, status, ask_message_id, reply_message_id, queued_at, started_at, ended_at, kind, job_id, usage)
     VALUES (?, ?, ?, 'done', ?, ?, ?, ?, ?, ?, ?, ?)`,
  );
  const addMessage = db.prepare(
    "INSERT INTO bot_messages (bot_id, role, kind, text, run_id, data, created_at) VALUES (?, ?, 'text', ?, ?, '{}', ?)",
  );
  const mark = db.prepare("INSERT INTO bot_thread_marks (bot_id, run_id, map, value, stamp) VALUES (?, ?, ?, 'true', ?)");
  const routineThreads = Math.round(SIZES.threads * ROUTINE_SHARE);
  for (let i = 0; i < SIZES.threads; i++) {
    const routine = i < routineThreads;
    const botId = routine ? botIds[0] : botIds[1 + (i % CHAT_BOTS)];
    const at = now - (SIZES.threads - i) * HOUR_MS;
    const thread = `run_seed_${i}`;
    // Every fifth chat thread goes on for a second run.
    const runs = !routine && i % 5 === 0 ? 2 : 1;
    for (let r = 0; r < runs; r++) {
      const id = r === 0 ? thread : `${thread}_${r}`;
      const asked = at + r * 60_000;
      const ask = addMessage.run(botId, "user", routine ? "Daily digest of my inbox" : sentence(10), id, asked);
      const reply = addMessage.run(botId, "bot", sentence(60), id, asked + 30_000);
      const usage = JSON.stringify({ input_tokens: 900, output_tokens: 300, cost_usd: 0.002 });
      addRun.run(id, botId, thread, ask.lastInsertRowid, reply.lastInsertRowid, asked, asked, asked + 30_000,
        routine ? "job" : "chat", routine ? jobId : null, usage);
    }
    if (i % 7 === 0) mark.run(botId, thread, "unread", at + HOUR_MS);
    if (i % 4 === 0 && now - at < 60 * 24 * HOUR_MS) mark.run(botId, thread, "closed", at + HOUR_MS);
  }
}

async function seededHome() {
  const home = tempFolder();
  const data = path.join(home, ".tavro");
  fs.mkdirSync(data, { recursive: true });
  const first = await startServer({ home: data, env: { HOME: home } });
  const botIds = [];
  try {
    for (const name of ["Routines", "Writer", "Coder", "Research", "Planner"]) {
      const { reply } = await post(first.port, "bots_create", { token: first.token, body: JSON.stringify({ name }) });
      botIds.push(reply.data.id);
    }
  } finally {
    await first.stop({ keepHome: true });
  }
  const now = Date.now();
  const db = openDatabase(data);
  const jobId = "job_seed";
  db.transaction(() => {
    db.prepare(
      `INSERT INTO bot_jobs (id, bot_id, name, what, schedule, frequency, enabled, next_run_at, created_at)
       VALUES (?, ?, 'Inbox digest', 'Sum up my inbox', ?, 'hourly', 0, NULL, ?)`,
    ).run(jobId, botIds[0], JSON.stringify({ rrule: "FREQ=HOURLY", start: now }), now);
    const notes = seedNotes(db, home, now);
    seedMemories(db, notes, now);
    seedEntities(db, now);
    seedThreads(db, botIds, jobId, now);
  })();
  db.close();
  return { home, data, botIds, jobId };
}

// The routes the page polls or lists with, with the arguments it sends.
function polledRoutes({ botIds, jobId }) {
  const chat = botIds[1];
  const routes = [
    ["progress", {}],
    ["bots_list", {}],
    ["bots_threads_overview", {}],
    ["bots_approvals_list", {}],
    ["bots_jobs", {}],
    ["bots_runs", { limit: 200 }],
    ["bots_runs", { job_id: jobId, limit: 10 }],
    ["bots_routine_costs", { days: 7 }],
    ["bots_messages", { id: chat, limit: 120 }],
    ["bots_runstate", { id: chat }],
    ["bots_get", { id: botIds[0] }],
    ["bots_delegations", { bot_id: chat, run_ids: ["run_seed_4001"] }],
    ["bots_usage", {}],
    ["memories_list", { q: "", status: "active", limit: 1000 }],
    ["memories_list", { q: "", status: "all", limit: 1000 }],
    ["memories_list", { q: "budget review", status: "active", limit: 1000 }],
    ["memory_stats", {}],
    ["reextract_status", {}],
    ["files_status", { root: null }],
    ["build_coverage", { root: null }],
    ["entities_list", { q: "", type: "", status: "active", limit: 50, offset: 0, onlyLinked: false }],
    ["entities_list", { q: "garden", type: "", status: "active", limit: 50, offset: 0, onlyLinked: false }],
    ["inbox_list", {}],
    ["entity_merge_suggestions", {}],
    ["memory_graph", {}],
    ["reembed_status", {}],
    ["cloud_status", {}],
    ["local_models_status", {}],
  ];
  return routes.filter(([route]) => route.includes(ONLY));
}

function figures(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)] ?? 0, worst: sorted.at(-1) ?? 0 };
}

const ms = (n) => ` ${n.toFixed(1)} ms`.padStart(11);

const seeded = performance.now();
const heavy = await seededHome();
console.log(`seeded ${Object.entries(SIZES).map(([k, n]) => `${n} ${k}`).join(", ")} in ${((performance.now() - seeded) / 1000).toFixed(1)} s`);
const server = await startServer({ home: heavy.data, env: { HOME: heavy.home } });
try {
  // A connection per request: a kept-alive one that the server closes while
  // its loop was busy would fail the next request for no fault of the route.
  const headers = { Connection: "close" };
  const checked = (route, args) =>
    post(server.port, route, { token: server.token, headers, body: JSON.stringify(args) }).catch((error) => {
      throw new Error(`${route} failed: ${error.message}\n${server.errors()}`);
    });
  // Timed from the request to the answer's last byte; the answer is read
  // after the clock stops, so the reading is not counted.
  const ask = (route, args) =>
    new Promise((resolve, reject) => {
      const body = JSON.stringify(args);
      const asked = performance.now();
      const request = http.request(
        { host: "127.0.0.1", port: server.port, path: `/${route}`, method: "POST",
          headers: { ...headers, "Content-Type": "application/json", Authorization: `Bearer ${server.token}` } },
        (response) => {
          const chunks = [];
          response.on("data", (chunk) => chunks.push(chunk));
          response.on("end", () => {
            const took = performance.now() - asked;
            resolve({ took, reply: JSON.parse(Buffer.concat(chunks).toString("utf8")) });
          });
        },
      );
      request.on("error", (error) => reject(new Error(`${route} failed: ${error.message}\n${server.errors()}`)));
      request.end(body);
    });
  // The first answer of a start includes its warming up; it is not timed,
  // and it is held to the route's contract.
  for (const [route, args] of polledRoutes(heavy)) {
    const asked = performance.now();
    await checked(route, args);
    if (process.env.SCALE_BENCH_TRACE) console.log(`first ${route}: ${(performance.now() - asked).toFixed(0)} ms`);
  }

  // A progress poll every 25 ms, as the page's pollers keep asking.
  let polling = true;
  const waits = [];
  const poller = (async () => {
    while (polling) {
      waits.push((await ask("progress", {})).took);
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  })();

  const rows = [];
  for (const [route, args] of polledRoutes(heavy)) {
    const times = [];
    let failed = null;
    for (let i = 0; i < ROUNDS; i++) {
      const { took, reply } = await ask(route, args);
      times.push(took);
      if (reply.ok !== true) failed = reply.error;
    }
    const label = Object.keys(args).length > 0 ? `${route} ${JSON.stringify(args)}` : route;
    rows.push({ label: label.length > 70 ? `${label.slice(0, 67)}...` : label, ...figures(times), failed });
  }
  polling = false;
  await poller;

  console.log(`${"route".padEnd(72)}${"median".padStart(11)}${"worst".padStart(11)}`);
  for (const row of rows) {
    const note = row.failed ? `  (answered ok: false: ${row.failed})` : row.worst > REFERENCE_MS ? "  over" : "";
    console.log(`${row.label.padEnd(72)}${ms(row.median)}${ms(row.worst)}${note}`);
  }
  const slowest = rows.reduce((a, b) => (b.worst > a.worst ? b : a));
  const poll = figures(waits);
  console.log(`progress polls meanwhile: ${waits.length}, median ${poll.median.toFixed(1)} ms, worst ${poll.worst.toFixed(1)} ms`);
  console.log(`slowest route worst / reference (${REFERENCE_MS} ms): ${(slowest.worst / REFERENCE_MS).toFixed(2)} (${slowest.label})`);
  console.log(`worst progress wait / reference (${REFERENCE_MS} ms): ${(poll.worst / REFERENCE_MS).toFixed(2)}`);
} finally {
  await server.stop();
  fs.rmSync(heavy.home, { recursive: true, force: true });
}
