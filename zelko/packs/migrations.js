// The tables of packs, discovery, shared setups and onboarding. The packs
// themselves are data files of the program; these hold what the user did
// with them.
export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`
        CREATE TABLE pack_memories (
          pack_id TEXT NOT NULL, memory_id TEXT NOT NULL, memory_row INTEGER, added_at INTEGER NOT NULL,
          PRIMARY KEY (pack_id, memory_id));
        CREATE TABLE pack_forks (
          pack_id TEXT NOT NULL, fork_id TEXT NOT NULL, option_id TEXT NOT NULL, chosen_at INTEGER NOT NULL,
          PRIMARY KEY (pack_id, fork_id));
        CREATE TABLE pack_files (
          pack_id TEXT NOT NULL, file_id TEXT NOT NULL, installed_path TEXT NOT NULL, installed_at INTEGER NOT NULL,
          PRIMARY KEY (pack_id, file_id));
        CREATE TABLE discover_suggestions (
          id TEXT PRIMARY KEY, position INTEGER NOT NULL, statement TEXT NOT NULL, topic TEXT NOT NULL,
          mem_agree TEXT NOT NULL, mem_disagree TEXT NOT NULL);
        CREATE TABLE discover_made (
          one INTEGER PRIMARY KEY CHECK (one = 1), niches TEXT NOT NULL, summary TEXT NOT NULL, made_at INTEGER NOT NULL);
        CREATE TABLE discover_reactions (
          id TEXT PRIMARY KEY, stance TEXT NOT NULL, elaboration TEXT, memory_row INTEGER, reacted_at INTEGER NOT NULL);
        CREATE TABLE shared_packs (
          code TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL, category TEXT,
          listed INTEGER NOT NULL, item_count INTEGER NOT NULL, created_at INTEGER NOT NULL);
        CREATE TABLE onboarding_stages (
          id INTEGER PRIMARY KEY AUTOINCREMENT, stage TEXT NOT NULL, reported_at INTEGER NOT NULL);
      `);
    },
  },
  {
    // The stance memory a fork's pick saved, so that a changed pick rewords
    // it instead of adding a contradicting one.
    version: 2,
    up(db) {
      db.exec("ALTER TABLE pack_forks ADD COLUMN stance_memory INTEGER");
    },
  },
];
