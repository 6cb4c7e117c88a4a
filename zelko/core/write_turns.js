// The request loop's writes go before the workers'. SQLite gives its write
// lock to whoever asks at the right moment, and a writer that is turned away
// sleeps ever longer before it asks again, so a worker that commits and
// begins again at once can keep the request loop waiting for seconds. The
// loop's connection and the workers' share two counters instead: the loop
// raises WANTED around each write and waits for HELD to fall; a worker holds
// HELD while its write transaction is open, takes it only while WANTED is
// down, and a worker writing many rows ends its transaction early when
// WANTED rises. WRITES counts the loop's writes, so that a worker knows
// whether the loop wrote since it last looked.
import { BUSY_TIMEOUT_MS } from "./db.js";

const WANTED = 0;
const HELD = 1;
const WRITES = 2;
// The longest one wait on the other side lasts: a worker looks again after
// it, and the request loop leaves the rest of its wait to SQLite.
export const WAIT_MS = 50;
// A worker that wrote folds the log into the database once this long has
// passed since it last did, while the loop writes too: often, so that each
// fold writes little, since the loop's commit that flushes the log to the
// disk meanwhile waits for what the fold wrote.
export const FOLD_MS = 25;
// While the loop does not write, a worker folds far less often: each fold
// flushes the log and the database to the disk, and at FOLD_MS that cost
// a long build a third of its time. A loop write that comes during a fold
// waits for about this much of the worker's writing.
export const QUIET_FOLD_MS = 250;
// The size in pages past which the request loop's own commits fold the log,
// ten times SQLite's: while workers write, the log stays far shorter than
// this, since they fold it, and the loop never does their folding.
export const LOOP_FOLD_PAGES = 10_000;
// The longest a worker writing in turns holds the write lock at a time.
export const TURN_MS = 20;

const loops = new WeakMap();
const workers = new WeakMap();

// Runs `enter` before a connection starts to write outside a transaction
// and `leave` once it is out of its transaction again: around its write
// statements, `exec` and transaction functions, wherever they are called.
function bracketWrites(db, enter, leave) {
  let inside = false;
  const around = (run) => function bracketed(...args) {
    if (!inside && !db.inTransaction) {
      enter();
      inside = true;
    }
    try {
      return run.apply(this, args);
    } finally {
      if (inside && !db.inTransaction) {
        inside = false;
        leave();
      }
    }
  };
  const { prepare, exec, transaction } = db;
  db.prepare = (...args) => {
    const statement = prepare.apply(db, args);
    if (!statement.readonly) for (const name of ["run", "get", "all"]) statement[name] = around(statement[name]);
    return statement;
  };
  db.exec = around(exec);
  db.transaction = (fn) => {
    const made = transaction.call(db, fn);
    const kinds = Object.fromEntries(["default", "deferred", "immediate", "exclusive"].map((kind) => [kind, around(made[kind])]));
    const properties = Object.fromEntries(Object.entries(kinds).map(([kind, run]) => [kind, { value: run }]));
    properties.database = { value: db, enumerable: true };
    for (const run of Object.values(kinds)) Object.defineProperties(run, properties);
    return kinds.default;
  };
}

function waitWhile(view, index, stillWaiting, until) {
  for (let seen = Atomics.load(view, index); stillWaiting(seen); seen = Atomics.load(view, index)) {
    const left = until - performance.now();
    if (left <= 0) return;
    Atomics.wait(view, index, seen, Math.min(left, WAIT_MS));
  }
}

// The counters of the request loop's connection, to hand to each worker that
// writes; from the first call on, the connection's writes go first.
export function loopTurns(db) {
  let view = loops.get(db);
  if (!view) {
    view = new Int32Array(new SharedArrayBuffer(3 * Int32Array.BYTES_PER_ELEMENT));
    loops.set(db, view);
    db.pragma(`wal_autocheckpoint = ${LOOP_FOLD_PAGES}`);
    bracketWrites(
      db,
      () => {
        Atomics.add(view, WANTED, 1);
        // A worker ends its transaction at its next row: waiting for that
        // is quicker than SQLite's retries, which sleep ever longer.
        waitWhile(view, HELD, (held) => held > 0, performance.now() + WAIT_MS);
      },
      () => {
        Atomics.add(view, WRITES, 1);
        Atomics.sub(view, WANTED, 1);
        Atomics.notify(view, WANTED);
      },
    );
  }
  return view.buffer;
}

// Makes a worker's connection give way to the request loop whose counters
// `buffer` holds. A loop that keeps wanting to write for longer than SQLite
// would wait for its lock is passed by, so no worker waits for ever.
// SQLite would fold the log into the database inside the commit that
// filled it, after the lock is free but while the worker still counts as
// holding it; the worker folds it itself once it has let go, often enough
// that the loop's own commits find too little to fold, and most often while
// the loop writes.
export function giveWayTo(db, buffer) {
  const view = new Int32Array(buffer);
  workers.set(db, view);
  db.pragma("wal_autocheckpoint = 0");
  let folded = performance.now();
  let loopWrites = Atomics.load(view, WRITES);
  bracketWrites(
    db,
    () => {
      const until = performance.now() + BUSY_TIMEOUT_MS;
      for (;;) {
        Atomics.add(view, HELD, 1);
        if (Atomics.load(view, WANTED) === 0 || performance.now() >= until) return;
        Atomics.sub(view, HELD, 1);
        Atomics.notify(view, HELD);
        waitWhile(view, WANTED, (wanted) => wanted > 0, until);
      }
    },
    () => {
      Atomics.sub(view, HELD, 1);
      Atomics.notify(view, HELD);
      const since = performance.now() - folded;
      if (since < FOLD_MS) return;
      const writes = Atomics.load(view, WRITES);
      if (writes === loopWrites && since < QUIET_FOLD_MS) return;
      db.pragma("wal_checkpoint(PASSIVE)");
      folded = performance.now();
      loopWrites = writes;
    },
  );
}

// Whether the request loop waits to write now, seen from a worker's
// connection: a worker's long transaction ends early then.
export function loopWaiting(db) {
  const view = workers.get(db);
  return view !== undefined && Atomics.load(view, WANTED) > 0;
}

// Runs `write` on each item in transactions that each hold the write lock
// for TURN_MS at most, or until the request loop wants to write. A failing
// item undoes its own transaction only; those before it stay written.
// Inside a transaction of the caller's, the items are written in that one.
export function writeInTurns(db, items, write, { turnMs = TURN_MS } = {}) {
  if (db.inTransaction) {
    for (const item of items) write(item);
    return;
  }
  let open = false;
  let began = 0;
  const commit = () => {
    db.exec("COMMIT");
    open = false;
  };
  try {
    for (const item of items) {
      if (!open) {
        db.exec("BEGIN IMMEDIATE");
        open = true;
        began = performance.now();
      }
      write(item);
      if (loopWaiting(db) || performance.now() - began >= turnMs) commit();
    }
    if (open) commit();
  } finally {
    if (open && db.inTransaction) db.exec("ROLLBACK");
  }
}
