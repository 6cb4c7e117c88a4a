// Re-embedding: the stored notes of the index and the memories embedded again
// with the embedding model in force, in batches, so search by meaning and
// recall keep working after the model changes. One run at a time.
import { embeddingConfig } from "./config.js";
import { embedTexts, noteEmbeddingText } from "./embedding.js";

const BATCH = 32;
const runs = new WeakMap();

function idle() {
  return { running: false, total: 0, done: 0 };
}

function stateOf(context) {
  if (!runs.has(context)) runs.set(context, { record: idle() });
  return runs.get(context);
}

function hasTable(db, name) {
  return db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?").get(name) !== undefined;
}

function storedNotes(db) {
  if (!hasTable(db, "notes")) return [];
  return db.prepare("SELECT path, title, text, max(mtime) AS mtime FROM notes GROUP BY path ORDER BY path").all();
}

function storedMemories(db) {
  if (!hasTable(db, "memories")) return [];
  return db.prepare("SELECT id, text FROM memories ORDER BY id").all();
}

async function run(context, config, record) {
  const { db } = context;
  const notes = storedNotes(db);
  const memories = storedMemories(db);
  const putNote = db.prepare(
    "INSERT INTO note_embeddings (path, model, mtime, vector) VALUES (?, ?, ?, ?) " +
      "ON CONFLICT(path, model) DO UPDATE SET mtime = excluded.mtime, vector = excluded.vector",
  );
  const putMemory = db.prepare(
    "INSERT INTO memory_embeddings (memory_id, model, vector, text) VALUES (?, ?, ?, ?) " +
      "ON CONFLICT(memory_id, model) DO UPDATE SET vector = excluded.vector, text = excluded.text",
  );
  Object.assign(record, {
    total: notes.length + memories.length,
    notes: { total: notes.length, done: 0 },
    memories: { total: memories.length, done: 0 },
  });
  const parts = [
    { items: notes, count: record.notes, text: noteEmbeddingText, put: (n, v) => putNote.run(n.path, config.model, n.mtime, v) },
    { items: memories, count: record.memories, text: (m) => m.text, put: (m, v) => putMemory.run(m.id, config.model, v, m.text) },
  ];
  try {
    for (const part of parts) {
      for (let at = 0; at < part.items.length; at += BATCH) {
        const batch = part.items.slice(at, at + BATCH);
        const vectors = await embedTexts(config, batch.map(part.text));
        db.transaction(() => batch.forEach((item, i) => part.put(item, JSON.stringify(vectors[i]))))();
        part.count.done += batch.length;
        record.done += batch.length;
      }
    }
  } catch (error) {
    record.error = error.message;
  } finally {
    record.running = false;
  }
}

export async function startReembed(context) {
  const state = stateOf(context);
  if (state.record.running) return structuredClone(state.record);
  const config = await embeddingConfig(context);
  if (!config) return { ...idle(), error: "No embedding model is set up. Choose one in the AI engine settings." };
  state.record = { running: true, total: 0, done: 0, model: config.model };
  run(context, config, state.record);
  return structuredClone(state.record);
}

// Settings saved with another embedding model start a run in the background.
export async function startReembedIfModelChanged(context, before, after) {
  const model = (s) => (s.aiMode === "cloud" ? `${s.cloudProvider}:${s.cloudEmbedModel}` : `local:${s.embedModel}`);
  if (model(before) !== model(after)) await startReembed(context).catch(() => {});
}

export const routes = {
  reembed_start: (_params, context) => startReembed(context),
  reembed_status: (_params, context) => structuredClone(stateOf(context).record),
};
