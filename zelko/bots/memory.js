// What the bots know of the user: memories the server keeps and the user's
// notes, searched by words, and facts a bot was allowed to remember.
const MAX_TERMS = 8;

function terms(query) {
  return [
    ...new Set(
      String(query ?? "")
        .toLowerCase()
        .match(/[\p{L}\p{N}]{3,}/gu) ?? [],
    ),
  ].slice(0, MAX_TERMS);
}

function searchMemories(db, words, limit) {
  if (words.length === 0) return [];
  const score = words.map(() => "(instr(lower(text), ?) > 0)").join(" + ");
  return db
    .prepare(
      `SELECT id, text, source_path, (${score}) AS hits FROM memories WHERE status = 'active' AND hits > 0 ORDER BY hits DESC, id DESC LIMIT ?`,
    )
    .all(...words, limit)
    .map((row) => ({ id: row.id, fact: row.text, source: row.source_path ?? null }));
}

function searchNotes(db, words, limit) {
  if (words.length === 0) return [];
  const match = words.map((w) => `"${w.replaceAll('"', "")}"`).join(" OR ");
  try {
    return db
      .prepare(
        "SELECT n.path, n.title, substr(n.text, 1, 400) AS text FROM notes_fts f JOIN notes n ON n.rowid = f.rowid " +
          "WHERE notes_fts MATCH ? ORDER BY rank LIMIT ?",
      )
      .all(match, limit);
  } catch {
    return [];
  }
}

export function recall(db, query, { memories = 5, notes = 3 } = {}) {
  const words = terms(query);
  return { memories: searchMemories(db, words, memories), notes: searchNotes(db, words, notes) };
}

// The memories a bot was allowed to keep carry it as their extractor.
export function botExtractor(botId) {
  return `bot:${botId}`;
}

export function remember(db, fact, { botId = null, botName = null } = {}, now = Date.now()) {
  const text = String(fact ?? "").trim();
  if (text === "") throw new Error("fact required");
  const { lastInsertRowid } = db
    .prepare(
      "INSERT INTO memories (text, source_path, created_at, updated_at, source_title, extractor) VALUES (?, NULL, ?, ?, ?, ?)",
    )
    .run(text.slice(0, 2000), now, now, botName, botId ? botExtractor(botId) : null);
  return { id: Number(lastInsertRowid), fact: text };
}
