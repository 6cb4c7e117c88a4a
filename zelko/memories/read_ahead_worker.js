// A note reader of the memory build (read_ahead.js): reads the notes it is
// sent and draws their plain memories. The writer needs of a note only what
// it stores beside the memories, not the note's text.
import { parentPort } from "node:worker_threads";
import { errorText } from "../core/reply.js";
import { lowerThisThread } from "../core/thread_priority.js";
import { readNoteSource } from "./note_source.js";
import { plainMemories } from "./plain_extractor.js";

lowerThisThread();

function readOne(file) {
  const note = readNoteSource(file);
  if (note === null) return { note: null };
  const { body, front, ...kept } = note;
  try {
    return { note: kept, memories: plainMemories(note) };
  } catch (error) {
    return { note: kept, error: errorText(error) };
  }
}

parentPort.on("message", ({ id, paths }) => parentPort.postMessage({ id, out: paths.map(readOne) }));
