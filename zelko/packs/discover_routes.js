// Discovery: statements drawn from the user's memories (the things their
// notes mention most), for them to agree or disagree with; each answer
// becomes a preference memory.
import { agentChoice, noteAgentActivity } from "../agents/background_agents.js";
import { addMemory, underArgs, underClause } from "../memories/store.js";

const MOST_SUGGESTIONS = 8;
const MOST_NICHES = 5;
const STANCES = new Set(["agree", "disagree", "skip"]);

function mentioned(db, root) {
  const under = typeof root === "string" && root.startsWith("/");
  return db
    .prepare(
      `SELECT e.key, e.name, count(*) AS n FROM memory_mentions x
       JOIN memory_entities e ON e.id = x.entity_id JOIN memories m ON m.id = x.memory_id
       WHERE m.status = 'active' AND m.source_path IS NOT NULL ${under ? `AND ${underClause("m.source_path")}` : ""}
       GROUP BY e.id HAVING n >= 2 ORDER BY n DESC, e.key LIMIT ?`,
    )
    .all(...(under ? underArgs(root) : []), MOST_SUGGESTIONS);
}

function suggestionOf(row) {
  return {
    id: `entity:${row.key}`,
    statement: `${row.name} is central to your work right now.`,
    topic: row.name,
    memAgree: `${row.name} is central to my work right now.`,
    memDisagree: `${row.name} is not central to my work right now.`,
  };
}

function summaryOf(names) {
  if (names.length === 0) return "";
  const listed = names.length === 1 ? names[0] : `${names.slice(0, -1).join(", ")} and ${names.at(-1)}`;
  return `Your notes keep coming back to ${listed}.`;
}

export const SCOUT_OFF = { niches: [], summary: "The Interests scout is off, so it suggests nothing.", suggestions: [] };

// Works the suggestions out afresh; those already answered are not offered again.
function makeSuggestions({ db, dataDir, log }, root) {
  const rows = mentioned(db, root);
  const niches = rows.slice(0, MOST_NICHES).map((row) => row.name);
  db.transaction(() => {
    db.prepare("DELETE FROM discover_suggestions").run();
    const insert = db.prepare(
      `INSERT INTO discover_suggestions (id, position, statement, topic, mem_agree, mem_disagree)
       VALUES (?, ?, ?, ?, ?, ?)`,
    );
    rows.map(suggestionOf).forEach((s, i) => insert.run(s.id, i, s.statement, s.topic, s.memAgree, s.memDisagree));
    db.prepare(
      `INSERT INTO discover_made (one, niches, summary, made_at) VALUES (1, ?, ?, ?)
       ON CONFLICT(one) DO UPDATE SET niches = excluded.niches, summary = excluded.summary, made_at = excluded.made_at`,
    ).run(JSON.stringify(niches), summaryOf(niches), Date.now());
  })();
  if (rows.length > 0) {
    const line = `Suggested ${rows.length} ${rows.length === 1 ? "opinion" : "opinions"} to react to, about ${niches.join(", ")}`;
    noteAgentActivity(dataDir, "scout", line).catch((error) => log?.(`the scout's line was not kept: ${error.message}`));
  }
}

function discoveryState(db) {
  const made = db.prepare("SELECT niches, summary FROM discover_made WHERE one = 1").get();
  const suggestions = db
    .prepare(
      `SELECT id, statement, topic, mem_agree AS memAgree, mem_disagree AS memDisagree FROM discover_suggestions
       WHERE id NOT IN (SELECT id FROM discover_reactions) ORDER BY position`,
    )
    .all();
  return { niches: JSON.parse(made.niches), summary: made.summary, suggestions };
}

function react(params, { db }) {
  const id = params?.id;
  const stance = params?.stance;
  if (!STANCES.has(stance)) throw new Error("A reaction is agree, disagree or skip.");
  const earlier = db.prepare("SELECT memory_row FROM discover_reactions WHERE id = ?").get(id);
  // The same reaction sent twice (a queued one delivered again) saves nothing new.
  if (earlier) {
    const fact = earlier.memory_row === null ? null : db.prepare("SELECT text FROM memories WHERE id = ?").pluck().get(earlier.memory_row);
    return { memorySaved: false, fact: fact ?? null };
  }
  const suggestion = db.prepare("SELECT mem_agree, mem_disagree FROM discover_suggestions WHERE id = ?").get(id);
  if (!suggestion) throw new Error("Unknown suggestion.");
  const elaboration = typeof params.elaboration === "string" ? params.elaboration.trim() : "";
  let fact = null;
  let row = null;
  if (stance !== "skip") {
    const base = stance === "agree" ? suggestion.mem_agree : suggestion.mem_disagree;
    fact = elaboration === "" ? base : `${base} ${elaboration}`;
  }
  db.transaction(() => {
    if (fact !== null) row = addMemory(db, { text: fact, kind: "preference", sourceTitle: "Discovery", extractor: "discovery" });
    db.prepare("INSERT INTO discover_reactions (id, stance, elaboration, memory_row, reacted_at) VALUES (?, ?, ?, ?, ?)")
      .run(id, stance, elaboration === "" ? null : elaboration, row, Date.now());
  })();
  return { memorySaved: fact !== null, fact };
}

// Suggestions made before the latest memory build are out of date: a first
// look before any build would otherwise leave them empty for good.
function madeBeforeLastBuild(db) {
  const made = db.prepare("SELECT made_at FROM discover_made WHERE one = 1").pluck().get();
  if (made === undefined) return true;
  const built = db.prepare("SELECT max(built_at) FROM memory_sources WHERE state = 'done'").pluck().get();
  return built !== null && built >= made;
}

// Nothing while the scout is off; with agents.json unreadable, why.
function scoutOff(dataDir) {
  const { enabled, error } = agentChoice(dataDir, "scout");
  if (enabled) return null;
  return error ? { ...SCOUT_OFF, summary: error } : SCOUT_OFF;
}

export const routes = {
  discover_get: (_params, context) => {
    const off = scoutOff(context.dataDir);
    if (off) return off;
    if (madeBeforeLastBuild(context.db)) makeSuggestions(context, null);
    return discoveryState(context.db);
  },
  discover_refresh: (params, context) => {
    const off = scoutOff(context.dataDir);
    if (off) return off;
    makeSuggestions(context, params?.root);
    return discoveryState(context.db);
  },
  discover_react: react,
};
