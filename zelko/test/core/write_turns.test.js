import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { Worker } from "node:worker_threads";
import { openDatabase } from "../../core/db.js";
import { loopTurns, writeInTurns } from "../../core/write_turns.js";
import { tempFolder } from "../helpers.js";

function rowsTable(t) {
  const folder = tempFolder();
  const db = openDatabase(folder);
  t.after(() => {
    db.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });
  db.exec("CREATE TABLE rows (id INTEGER PRIMARY KEY AUTOINCREMENT, who TEXT NOT NULL)");
  return { db, folder };
}

// The worker writes three rows in one turn that only the request loop can
// end: after its first row it tells the loop, and goes on once it sees the
// loop wanting to write (or after a second, when nothing would end it).
const WORKER = `
  const { parentPort, workerData } = require("node:worker_threads");
  Promise.all([import(workerData.db), import(workerData.turns)]).then(([{ openDatabase }, turns]) => {
    const db = openDatabase(workerData.folder);
    turns.giveWayTo(db, workerData.loop);
    const steps = new Int32Array(workerData.steps);
    const insert = db.prepare("INSERT INTO rows (who) VALUES (?)");
    turns.writeInTurns(db, ["worker 1", "worker 2", "worker 3"], (who) => {
      insert.run(who);
      if (who !== "worker 1") return;
      Atomics.store(steps, 0, 1);
      Atomics.notify(steps, 0);
      const until = Date.now() + 1000;
      while (!turns.loopWaiting(db) && Date.now() < until) Atomics.wait(steps, 1, 0, 1);
    }, { turnMs: 60000 });
    db.close();
    parentPort.postMessage("done");
  });`;

test("a worker writing in turns ends its turn and holds back while the request loop writes", async (t) => {
  const { db, folder } = rowsTable(t);
  const steps = new Int32Array(new SharedArrayBuffer(8));
  const worker = new Worker(WORKER, {
    eval: true,
    workerData: {
      db: new URL("../../core/db.js", import.meta.url).href,
      turns: new URL("../../core/write_turns.js", import.meta.url).href,
      folder,
      loop: loopTurns(db),
      steps: steps.buffer,
    },
  });
  const done = new Promise((resolve, reject) => {
    worker.once("message", resolve);
    worker.once("error", reject);
  });
  // The worker holds the write lock once it has written its first row.
  assert.equal(Atomics.wait(steps, 0, 0, 10000) === "timed-out", false);
  db.prepare("INSERT INTO rows (who) VALUES (?)").run("loop");
  await done;
  assert.deepEqual(db.prepare("SELECT who FROM rows ORDER BY id").pluck().all(), ["worker 1", "loop", "worker 2", "worker 3"]);
});

test("a failing item undoes its own turn only, and a caller's transaction keeps every item in it", (t) => {
  const { db } = rowsTable(t);
  const insert = db.prepare("INSERT INTO rows (who) VALUES (?)");
  const write = (who) => {
    insert.run(who);
    if (who === "c") throw new Error("no room");
  };
  assert.throws(() => writeInTurns(db, ["a", "b", "c", "d"], write, { turnMs: 0 }), /no room/);
  assert.deepEqual(db.prepare("SELECT who FROM rows ORDER BY id").pluck().all(), ["a", "b"]);
  assert.equal(db.inTransaction, false);

  assert.throws(() => db.transaction(() => writeInTurns(db, ["e", "c"], write, { turnMs: 0 }))(), /no room/);
  assert.deepEqual(db.prepare("SELECT who FROM rows ORDER BY id").pluck().all(), ["a", "b"]);
});
