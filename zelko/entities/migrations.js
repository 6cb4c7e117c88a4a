// The steps that shape the entity graph's tables: entities with their
// canonical keys and aliases, the memories linked to them, the relations
// between them; the engine's facts about the user, the user profile, and
// the inbox items the user has settled.
export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`
        CREATE TABLE entities (
          id INTEGER PRIMARY KEY AUTOINCREMENT, canonical_key TEXT NOT NULL UNIQUE,
          name TEXT NOT NULL, type TEXT NOT NULL, status TEXT NOT NULL,
          origin TEXT NOT NULL, confirmed INTEGER NOT NULL DEFAULT 0,
          created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
        CREATE INDEX entities_status ON entities(status);
        CREATE TABLE entity_aliases (
          entity_id INTEGER NOT NULL, alias TEXT NOT NULL, alias_key TEXT NOT NULL,
          PRIMARY KEY (entity_id, alias_key));
        CREATE INDEX entity_aliases_key ON entity_aliases(alias_key);
        CREATE TABLE entity_memories (
          entity_id INTEGER NOT NULL, memory_id INTEGER NOT NULL, detached INTEGER NOT NULL DEFAULT 0,
          PRIMARY KEY (entity_id, memory_id));
        CREATE INDEX entity_memories_memory ON entity_memories(memory_id);
        CREATE TABLE entity_relations (
          id INTEGER PRIMARY KEY AUTOINCREMENT, from_id INTEGER NOT NULL, to_id INTEGER NOT NULL,
          relation TEXT NOT NULL, state TEXT NOT NULL DEFAULT 'suggested', origin TEXT NOT NULL,
          memory_id INTEGER, UNIQUE (from_id, to_id, relation));
        CREATE TABLE about_you_facts (
          memory_id INTEGER PRIMARY KEY, fact TEXT, removed INTEGER NOT NULL DEFAULT 0);
        CREATE TABLE user_profile (id INTEGER PRIMARY KEY CHECK (id = 1), profile TEXT NOT NULL);
        CREATE TABLE inbox_settled (id TEXT PRIMARY KEY, action TEXT NOT NULL, settled_at INTEGER NOT NULL);
      `);
    },
  },
  {
    // Merge suggestions are worked out by the build and kept, so that the
    // inbox reads rows instead of comparing every pair of entities per call.
    version: 2,
    up(db) {
      db.exec(`
        CREATE TABLE entity_merge_suggestions (
          survivor_id INTEGER NOT NULL, loser_id INTEGER NOT NULL, score REAL NOT NULL, reason TEXT NOT NULL,
          PRIMARY KEY (survivor_id, loser_id));
        CREATE INDEX entity_merge_suggestions_score ON entity_merge_suggestions(score DESC);
      `);
    },
  },
];
