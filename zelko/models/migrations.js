// The steps that shape the models tables: the memories' vectors of each
// embedding model, which re-embedding writes and recall reads.
export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`CREATE TABLE memory_embeddings (
        memory_id INTEGER NOT NULL, model TEXT NOT NULL, vector TEXT NOT NULL,
        PRIMARY KEY (memory_id, model))`);
    },
  },
  {
    // A vector holds for the wording it was made from, so a memory the user
    // reworded is embedded again. The stored vectors were made from the
    // memories' present wording.
    version: 2,
    up(db) {
      db.exec("ALTER TABLE memory_embeddings ADD COLUMN text TEXT");
      const memories = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'memories'").get();
      if (memories) {
        db.exec("UPDATE memory_embeddings SET text = (SELECT m.text FROM memories m WHERE m.id = memory_embeddings.memory_id)");
      }
    },
  },
];
