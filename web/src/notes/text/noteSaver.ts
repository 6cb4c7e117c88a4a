// Saves edited notes a moment after the last keystroke, one queue per note, and
// never over a version of the note that someone else wrote meanwhile: before
// each write the file is read again and compared with what this view last read
// from it or wrote to it; a difference is written over only when the user agrees.
import { pathLeaf } from "./noteText";

export const AUTOSAVE_MS = 700;

export type SaverIo = {
  /** The note's text on disk; rejects when it cannot be read. */
  read: (path: string) => Promise<string>;
  write: (path: string, text: string) => Promise<unknown>;
  confirm: (message: string) => boolean;
  onSaved: (path: string, text: string) => void;
  /** The user chose the version on disk over the edits in the view. */
  reload: (path: string, text: string) => void;
};

export type NoteSaver = ReturnType<typeof createNoteSaver>;

export function changedOnDiskText(path: string): string {
  return `"${pathLeaf(path)}" was changed on disk since you opened it. Save your edits over that version? `
    + "Cancel keeps the file as it is on disk.";
}

export function reloadText(path: string): string {
  return `Load the version of "${pathLeaf(path)}" that is on disk now? Your edits in this view will be replaced by it.`;
}

export function unreadableText(path: string): string {
  return `Tavro could not read "${pathLeaf(path)}" again to check it for changes made elsewhere. Save your edits anyway? `
    + "Cancel leaves the file untouched.";
}

export function createNoteSaver(io: SaverIo, delayMs = AUTOSAVE_MS) {
  const known = new Map<string, string>();
  const pending = new Map<string, { text: string; timer: ReturnType<typeof setTimeout> }>();
  const queues = new Map<string, Promise<boolean>>();
  // The version on disk (null: unreadable) that the user chose not to write
  // over: saves keep quiet until the file changes again.
  const declined = new Map<string, string | null>();

  async function write(path: string, text: string): Promise<boolean> {
    let onDisk: string | null;
    try {
      onDisk = await io.read(path);
    } catch {
      onDisk = null;
    }
    if (onDisk !== text && onDisk !== known.get(path)) {
      if (declined.has(path) && declined.get(path) === onDisk) return false;
      if (!io.confirm(onDisk === null ? unreadableText(path) : changedOnDiskText(path))) {
        declined.set(path, onDisk);
        if (onDisk !== null && io.confirm(reloadText(path))) {
          drop(path);
          known.set(path, onDisk);
          declined.delete(path);
          io.reload(path, onDisk);
        }
        return false;
      }
    }
    declined.delete(path);
    if (onDisk !== text) {
      try {
        await io.write(path, text);
      } catch {
        return false;
      }
    }
    known.set(path, text);
    io.onSaved(path, text);
    return true;
  }

  function enqueue(path: string, text: string): Promise<boolean> {
    const before = queues.get(path) ?? Promise.resolve(true);
    const run = before.then(() => write(path, text));
    queues.set(path, run);
    void run.finally(() => queues.get(path) === run && queues.delete(path));
    return run;
  }

  function drop(path: string) {
    const waiting = pending.get(path);
    if (waiting) clearTimeout(waiting.timer);
    pending.delete(path);
    return waiting;
  }

  /** Runs the note's waiting save now; resolves once every save of it has ended. */
  function flush(path: string): Promise<boolean> {
    const waiting = drop(path);
    if (waiting) return enqueue(path, waiting.text);
    return queues.get(path) ?? Promise.resolve(true);
  }

  return {
    /** Records the text just read from the note, the version later saves compare with. */
    opened(path: string, content: string) {
      known.set(path, content);
    },
    edit(path: string, text: string) {
      drop(path);
      pending.set(path, { text, timer: setTimeout(() => void flush(path), delayMs) });
    },
    /** Drops the waiting save of the note, so it cannot write older text over this one. */
    saveNow(path: string, text: string): Promise<boolean> {
      drop(path);
      return enqueue(path, text);
    },
    flush,
    flushAll() {
      for (const path of [...pending.keys()]) void flush(path);
    },
  };
}
