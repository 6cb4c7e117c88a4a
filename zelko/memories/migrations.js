// The steps that shape the memories tables; step 1, their shape from before
// steps were recorded, leaves tables that already exist as they are.
export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`
        CREATE TABLE IF NOT EXISTS memories (
          id INTEGER PRIMARY KEY, text TEXT NOT NULL, source_path TEXT,
          created_at INTEGER NOT NULL);
        CREATE INDEX IF NOT EXISTS memories_source ON memories(source_path);
        CREATE TABLE IF NOT EXISTS memory_build_queue (
          path TEXT PRIMARY KEY, queued_at INTEGER NOT NULL);
      `);
    },
  },
  {
    // The full store: memories with their kind, status and source, the
    // entities they mention, the notes they come from (which also queue the
    // build) and the uses of the memory by AI tools. Old memories keep their
    // ids and count as active facts; queued notes become pending sources.
    version: 2,
    up(db) {
      db.exec(`
        CREATE TABLE memories_new (
          id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL, source_path TEXT,
          created_at INTEGER NOT NULL, updated_at INTEGER,
          kind TEXT NOT NULL DEFAULT 'fact', status TEXT NOT NULL DEFAULT 'active',
          source_title TEXT, note_date TEXT, note_date_source TEXT,
          confidence REAL, importance INTEGER, extractor TEXT, superseded_by INTEGER);
        INSERT INTO memories_new (id, text, source_path, created_at, updated_at)
          SELECT id, text, source_path, created_at, created_at FROM memories;
        DROP TABLE memories;
        ALTER TABLE memories_new RENAME TO memories;
        CREATE INDEX memories_source ON memories(source_path);
        CREATE INDEX memories_status ON memories(status);

        CREATE VIRTUAL TABLE memories_fts USING fts5(
          text, content='memories', content_rowid='id', tokenize='unicode61 remove_diacritics 2');
        INSERT INTO memories_fts(rowid, text) SELECT id, text FROM memories;
        CREATE TRIGGER memories_added AFTER INSERT ON memories BEGIN
          INSERT INTO memories_fts(rowid, text) VALUES (new.id, new.text);
        END;
        CREATE TRIGGER memories_removed AFTER DELETE ON memories BEGIN
          INSERT INTO memories_fts(memories_fts, rowid, text) VALUES ('delete', old.id, old.text);
          DELETE FROM memory_mentions WHERE memory_id = old.id;
        END;
        CREATE TRIGGER memories_reworded AFTER UPDATE OF text ON memories BEGIN
          INSERT INTO memories_fts(memories_fts, rowid, text) VALUES ('delete', old.id, old.text);
          INSERT INTO memories_fts(rowid, text) VALUES (new.id, new.text);
        END;

        CREATE TABLE memory_entities (
          id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT NOT NULL UNIQUE,
          name TEXT NOT NULL, type TEXT NOT NULL);
        CREATE TABLE memory_mentions (
          memory_id INTEGER NOT NULL, entity_id INTEGER NOT NULL,
          PRIMARY KEY (memory_id, entity_id));
        CREATE INDEX memory_mentions_entity ON memory_mentions(entity_id);

        CREATE TABLE memory_sources (
          path TEXT PRIMARY KEY, title TEXT, size INTEGER, mtime REAL,
          state TEXT NOT NULL, error TEXT, transient INTEGER NOT NULL DEFAULT 0,
          memories INTEGER NOT NULL DEFAULT 0, queued_at INTEGER, built_at INTEGER);
        CREATE INDEX memory_sources_state ON memory_sources(state);
        INSERT INTO memory_sources (path, state, queued_at)
          SELECT path, 'pending', queued_at FROM memory_build_queue;
        DROP TABLE memory_build_queue;

        CREATE TABLE memory_uses (
          id INTEGER PRIMARY KEY AUTOINCREMENT, used_at INTEGER NOT NULL,
          tool TEXT NOT NULL, agent TEXT NOT NULL);
      `);
    },
  },
  {
    // The user's decisions about the memories a note gives, kept apart from
    // the rows a rebuild replaces: each names the note and the wording the
    // note gave (`drawn_text`, which every memory now keeps beside the text
    // the user may have changed), so a later build of that note applies it
    // again. Memories keep their rows; their drawn wording starts as their text.
    version: 3,
    up(db) {
      db.exec(`
        ALTER TABLE memories ADD COLUMN drawn_text TEXT;
        UPDATE memories SET drawn_text = text WHERE source_path IS NOT NULL;
        CREATE TABLE memory_decisions (
          id INTEGER PRIMARY KEY AUTOINCREMENT, source_path TEXT NOT NULL, drawn_key TEXT NOT NULL,
          drawn_text TEXT NOT NULL, action TEXT NOT NULL, value TEXT, decided_at INTEGER NOT NULL);
        CREATE INDEX memory_decisions_source ON memory_decisions(source_path);
      `);
    },
  },
  {
    // The listing reads the newest memories of a status, or of all, in the
    // order of an index instead of sorting every memory per call.
    version: 4,
    up(db) {
      db.exec(`
        CREATE INDEX memories_status_updated ON memories(status, updated_at, id);
        CREATE INDEX memories_updated ON memories(updated_at, id);
      `);
    },
  },
  {
    // The counts that status routes poll (active memories by extractor, the
    // notes that active memories come from) read an index, not every row.
    version: 5,
    up(db) {
      db.exec(`
        CREATE INDEX memories_status_extractor ON memories(status, extractor);
        CREATE INDEX memories_status_source ON memories(status, source_path);
      `);
    },
  },
];
