// The build worker thread: one job per thread, on its own connection to the
// database, so that the server's request loop never waits for a note.
import os from "node:os";
import { parentPort, workerData } from "node:worker_threads";
import { openDatabase } from "../core/db.js";
import { refreshIndexedRoots } from "../notes/store.js";
import { errorText } from "../core/reply.js";
import { configuredEmbeddingModel } from "../models/config.js";
import { buildFolders, buildPending, chooseExtractor, dropOutside, scanSources } from "./build_job.js";
import { embedMemories } from "./memory_vectors.js";
import { buildEntityGraph } from "../entities/graph_build.js";
import { convertNewPdfs } from "./pdf_agent.js";
import { tidyNewNotes } from "./tidier_agent.js";
import { configuredChat } from "./model_extractor.js";
import { lowerThisThread } from "../core/thread_priority.js";
import { giveWayTo } from "../core/write_turns.js";

// The work of this thread yields the CPU to the request loop.
lowerThisThread();
const { dataDir, job, control, turns } = workerData;
const db = openDatabase(dataDir);
giveWayTo(db, turns);
// What a job writes is made again from the notes, so a job's commits are
// not flushed to the disk one by one: in WAL mode a commit that the power
// took away leaves the database as it was before it. The log keeps being
// folded into the database as the job goes (giveWayTo): the server's own
// next write would fold whatever a longer log held, on its request loop.
db.pragma("synchronous = NORMAL");
const flags = new Int32Array(control);
const report = (state) => parentPort.postMessage({ type: "progress", state });
// With the database, the models in force follow the storage mode: local mode
// hands no note to a cloud model or a linked AI tool.
const modelContext = { db, dataDir, env: process.env };
// Progress of other kinds (the entity graph's), passed on as it comes.
const relay = {
  report: (kind, state) => parentPort.postMessage({ type: "report", kind, state }),
  clear: (kind) => parentPort.postMessage({ type: "report", kind, state: null }),
};

function graphMissing(db) {
  return db.prepare("SELECT 1 FROM memory_mentions LIMIT 1").get() !== undefined
    && db.prepare("SELECT 1 FROM entities LIMIT 1").get() === undefined;
}

try {
  const folders = buildFolders(job.root, dataDir, os.homedir());
  if (job.scan && (job.root === null || job.root === undefined)) dropOutside(db, dataDir);
  const pdfs = job.pdf ? await convertNewPdfs(folders, job.pdf) : null;
  const fresh = [];
  const whole = job.root === null || job.root === undefined || job.root === os.homedir();
  const pending = job.scan ? scanSources(db, folders, { force: job.force, fresh, whole }) : null;
  parentPort.postMessage({ type: "scanned", pending });
  // The Search indexer: the notes index follows the files while it is on.
  const indexed = job.index ? { changed: refreshIndexedRoots(db, { dataDir }) } : null;
  let tidied = null;
  if (job.tidy && fresh.length > 0) {
    const model = await configuredChat(modelContext);
    tidied = model
      ? await tidyNewNotes(fresh, { model, rules: job.tidy.rules, dataDir }).then((tagged) => ({ tagged }), (error) => ({ error: errorText(error) }))
      : { needsModel: true };
  }
  const extractor = job.build ? await chooseExtractor(modelContext) : null;
  const result = extractor
    ? { ...(await buildPending(db, folders, { extractor, control: flags, report })), rulesUnused: extractor.rulesUnused }
    : { ended: "done", done: 0, total: 0, added: 0 };
  // New memories are embedded as they are made, so search by meaning and the
  // duplicate search find them; a failing embedding model fails no note.
  const embedder = job.build ? await configuredEmbeddingModel(modelContext) : null;
  if (embedder) await embedMemories(db, embedder).catch((error) => (result.embedError = errorText(error)));
  // The entities follow the memories they come from: after every build that
  // read notes, and once for memories built before the graph was.
  let entities = null;
  if (extractor && (result.done > 0 || graphMissing(db))) {
    entities = await buildEntityGraph({ db, dataDir, progress: relay, log: () => {} })
      .then((built) => ({ total: built.total }), (error) => ({ error: errorText(error) }));
  }
  parentPort.postMessage({ type: "done", result: { ...result, pdfs, tidied, indexed, entities } });
} catch (error) {
  parentPort.postMessage({ type: "done", result: { ended: "error", error: errorText(error) } });
} finally {
  db.close();
}
