// The open note of the notes browser: read when the host picks a path, edited
// through the editor, and saved by the note saver.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../api";
import { createNoteSaver, type SaverIo } from "./noteSaver";
import { pathLeaf } from "./noteText";

export type OpenNote = { path: string; name: string; content: string; [member: string]: unknown };

export function openedNote(requested: string, answer: unknown): OpenNote | null {
  if (answer === null || typeof answer !== "object" || Array.isArray(answer)) return null;
  const a = answer as Record<string, unknown>;
  return {
    ...a,
    path: typeof a.path === "string" ? a.path : requested,
    name: typeof a.name === "string" && a.name !== "" ? a.name : pathLeaf(requested),
    content: typeof a.content === "string" ? a.content : "",
  };
}

const pageIo = {
  async read(path: string) {
    const note = openedNote(path, await api.readFile(path));
    if (!note) throw new Error("unreadable answer");
    return note.content;
  },
  // A write that fails rejects; every answer it resolves with is a write done.
  async write(path: string, text: string) {
    await api.writeFile(path, text);
  },
  confirm: (message: string) => window.confirm(message),
};

export function useNoteDocument(openNotePath: string | null) {
  const [note, setNote] = useState<OpenNote | null>(null);
  const [text, setText] = useState("");
  const [saving, setSaving] = useState(false);
  const latest = useRef({ path: null as string | null, text: "" });
  latest.current = { path: note?.path ?? null, text };

  const [saver] = useState(() => {
    const io: SaverIo = {
      ...pageIo,
      onSaved: (path, saved) => {
        if (latest.current.path === path && latest.current.text === saved) setSaving(false);
      },
      reload: (path, disk) => {
        if (latest.current.path !== path) return;
        setText(disk);
        setSaving(false);
      },
    };
    return createNoteSaver(io);
  });
  useEffect(() => () => saver.flushAll(), [saver]);

  useEffect(() => {
    if (openNotePath === null) {
      setNote(null);
      return;
    }
    let alive = true;
    const open = async () => {
      await saver.flush(openNotePath);
      const opened = openedNote(openNotePath, await api.readFile(openNotePath));
      if (!alive) return;
      if (opened) saver.opened(opened.path, opened.content);
      setNote(opened);
      setText(opened?.content ?? "");
      setSaving(false);
    };
    open().catch(() => alive && setNote(null));
    return () => {
      alive = false;
    };
  }, [openNotePath, saver]);

  const edit = useCallback(
    (next: string) => {
      const path = latest.current.path;
      if (path === null) return;
      setText(next);
      setSaving(true);
      saver.edit(path, next);
    },
    [saver],
  );

  const replace = useCallback(
    (next: string) => {
      const path = latest.current.path;
      if (path === null) return;
      setText(next);
      setSaving(false);
      void saver.saveNow(path, next).then((ok) => {
        if (!ok && latest.current.path === path && latest.current.text === next) setSaving(true);
      });
    },
    [saver],
  );

  return { note, text, saving, edit, replace };
}
