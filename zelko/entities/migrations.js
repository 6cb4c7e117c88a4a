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
  {
    // Each entity keeps the number of active memories linked to it, which
    // the screens rank every entity by: counting each entity's links on every
    // call grew with the links. Triggers keep it on every change of a link or
    // of a memory, whoever writes it.
    version: 3,
    up(db) {
      const active = (link) => `EXISTS (SELECT 1 FROM memories WHERE id = ${link}.memory_id AND status = 'active')`;
      const linksOf = (memory) => `SELECT entity_id FROM entity_memories WHERE memory_id = ${memory}.id AND detached = 0`;
      db.exec(`
        ALTER TABLE entities ADD COLUMN memory_count INTEGER NOT NULL DEFAULT 0;
        UPDATE entities SET memory_count = (SELECT count(*) FROM entity_memories x
          CROSS JOIN memories m ON m.id = x.memory_id AND m.status = 'active'
          WHERE x.entity_id = entities.id AND x.detached = 0);
        CREATE TRIGGER entity_link_added AFTER INSERT ON entity_memories WHEN NEW.detached = 0 AND ${active("NEW")}
        BEGIN UPDATE entities SET memory_count = memory_count + 1 WHERE id = NEW.entity_id; END;
        CREATE TRIGGER entity_link_dropped AFTER DELETE ON entity_memories WHEN OLD.detached = 0 AND ${active("OLD")}
        BEGIN UPDATE entities SET memory_count = memory_count - 1 WHERE id = OLD.entity_id; END;
        CREATE TRIGGER entity_link_changed AFTER UPDATE OF entity_id, memory_id, detached ON entity_memories
        BEGIN
          UPDATE entities SET memory_count = memory_count - 1 WHERE id = OLD.entity_id AND OLD.detached = 0 AND ${active("OLD")};
          UPDATE entities SET memory_count = memory_count + 1 WHERE id = NEW.entity_id AND NEW.detached = 0 AND ${active("NEW")};
        END;
        CREATE TRIGGER entity_memory_added AFTER INSERT ON memories WHEN NEW.status = 'active'
        BEGIN UPDATE entities SET memory_count = memory_count + 1 WHERE id IN (${linksOf("NEW")}); END;
        CREATE TRIGGER entity_memory_dropped AFTER DELETE ON memories WHEN OLD.status = 'active'
        BEGIN UPDATE entities SET memory_count = memory_count - 1 WHERE id IN (${linksOf("OLD")}); END;
        CREATE TRIGGER entity_memory_status AFTER UPDATE OF status ON memories
          WHEN (OLD.status = 'active') != (NEW.status = 'active')
        BEGIN
          UPDATE entities SET memory_count = memory_count + iif(NEW.status = 'active', 1, -1) WHERE id IN (${linksOf("NEW")});
        END;
      `);
    },
  },
];
