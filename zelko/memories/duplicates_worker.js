// Finds groups of active memories that say nearly the same thing, off the
// request loop: by their vectors of the embedding model in force when one is
// named, else by their word runs through MinHash bands.
import { parentPort, workerData } from "node:worker_threads";
import { openDatabase } from "../core/db.js";
import { nearDuplicateGroups } from "../notes/similarity.js";
import { alikeGroups, vectorsOf } from "./memory_vectors.js";

const { dataDir, threshold, model } = workerData;
const db = openDatabase(dataDir);
try {
  const rows = db.prepare("SELECT id, text FROM memories WHERE status = 'active' ORDER BY id").all();
  if (model) {
    const vectors = vectorsOf(db, model, rows);
    const embedded = rows.filter((row) => vectors.has(row.id));
    parentPort.postMessage({
      scanned: embedded.length,
      withoutEmbeddings: rows.length - embedded.length,
      clusters: alikeGroups(embedded.map((row) => row.id), embedded.map((row) => vectors.get(row.id)), threshold),
    });
  } else {
    const groups = nearDuplicateGroups(rows.map((row) => row.text), threshold);
    parentPort.postMessage({
      scanned: rows.length,
      withoutEmbeddings: rows.length,
      clusters: groups.map((group) => group.members.map((i) => rows[i].id)),
    });
  }
} finally {
  db.close();
}
