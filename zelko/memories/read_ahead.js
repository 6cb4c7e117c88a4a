// Reading a note and drawing its plain memories depend on the note's file
// alone, so threads beside the build's own do both ahead of it, and the
// build only writes what they give, in the order it asked for the notes.
// A model's extraction stays on the build's thread: it waits on the network,
// not on a core.
import os from "node:os";
import { Worker } from "node:worker_threads";

const WORKER = new URL("./read_ahead_worker.js", import.meta.url);
// Threads beside the build's own and the request loop's.
export const READERS = Math.max(1, Math.min(3, os.availableParallelism() - 1));
// Notes a thread reads per message, and messages in flight per thread: far
// enough ahead that the writer never waits, and no further.
const CHUNK = 16;
const AHEAD = 4;

// A builder of what `paths` give, in their order: `next()` answers the next
// { note, memories } (note null when the file is gone, `error` in place of
// memories when the extractor failed), `ready()` whether the next one is
// there already, so the caller can let go of its write lock before it
// waits. `close()` ends the threads; the caller calls it however it ends.
export function readAhead(paths, { readers = READERS } = {}) {
  const chunks = [];
  for (let at = 0; at < paths.length; at += CHUNK) chunks.push(paths.slice(at, at + CHUNK));
  const threads = Array.from({ length: Math.min(readers, chunks.length) }, () => new Worker(WORKER));
  const given = new Map();
  const waiting = new Map();
  let failure = null;
  let closed = false;
  let sent = 0;
  let taken = 0;
  let inChunk = 0;

  const arrive = (id, value) => {
    const wanted = waiting.get(id);
    if (wanted) {
      waiting.delete(id);
      wanted.resolve(value);
    } else given.set(id, value);
  };
  const fail = (error) => {
    failure ??= error;
    for (const wanted of waiting.values()) wanted.reject(failure);
    waiting.clear();
  };
  for (const thread of threads) {
    thread.on("message", ({ id, out }) => arrive(id, out));
    thread.on("error", fail);
    thread.on("exit", (code) => closed || fail(new Error(`a note reader stopped (${code})`)));
  }
  const send = () => {
    while (sent < chunks.length && sent < taken + threads.length * AHEAD) {
      threads[sent % threads.length].postMessage({ id: sent, paths: chunks[sent] });
      sent += 1;
    }
  };
  send();

  const chunk = (id) => {
    if (failure) return Promise.reject(failure);
    if (given.has(id)) return given.get(id);
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
  };
  let current = null;
  return {
    ready: () => inChunk > 0 || given.has(taken),
    async next() {
      if (inChunk === 0) {
        current = await chunk(taken);
        given.delete(taken);
        taken += 1;
        send();
      }
      const item = current[inChunk];
      inChunk = (inChunk + 1) % current.length;
      return item;
    },
    close() {
      closed = true;
      return Promise.all(threads.map((thread) => thread.terminate()));
    },
  };
}
