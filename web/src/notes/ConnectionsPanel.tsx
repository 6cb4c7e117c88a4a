// What the open note is connected to: its tags, the memories drawn from it, the
// notes that link to it and the notes related to it.
import { useEffect, useState } from "react";
import { api } from "../api";
import { NoteMemoriesList } from "./hiding/NoteMemoriesList";
import { shownTitle } from "./text/noteText";

type Backlink = { path: string; title: string };
type Related = { path: string; title: string; reason?: string };
type Connections = { backlinks: Backlink[]; related: Related[]; semantic: boolean };

const NONE: Connections = { backlinks: [], related: [], semantic: false };

function connectionsOf(answer: unknown): Connections {
  if (answer === null || typeof answer !== "object") return NONE;
  const a = answer as Record<string, unknown>;
  return {
    backlinks: Array.isArray(a.backlinks) ? (a.backlinks as Backlink[]) : [],
    related: Array.isArray(a.related) ? (a.related as Related[]) : [],
    semantic: a.semantic === true,
  };
}

type Props = {
  root: string;
  path: string;
  openNote: (path: string) => void;
  setTagFilter: (tag: string | null) => void;
  onForgot: () => void;
};

export function ConnectionsPanel({ root, path, openNote, setTagFilter, onForgot }: Props) {
  const [found, setFound] = useState<Connections>(NONE);
  const [tags, setTags] = useState<string[]>([]);

  useEffect(() => {
    let alive = true;
    setFound(NONE);
    setTags([]);
    api.relatedNotes(root, path).then(
      (answer: unknown) => alive && setFound(connectionsOf(answer)),
      () => {},
    );
    api.buildIndex(root, false).then(
      (index) => {
        const file = index.files.find((f) => f.path === path);
        if (alive) setTags(file?.tags ?? []);
      },
      () => {},
    );
    return () => {
      alive = false;
    };
  }, [root, path]);

  const anything = found.backlinks.length > 0 || found.related.length > 0;
  return (
    <aside className="notes-panel connections-panel" aria-label="Connections">
      <div className="section-label">Tags</div>
      <div className="tag-chips">
        {tags.length === 0 && <span className="muted small">none yet</span>}
        {tags.map((tag) => (
          <button key={tag} type="button" className="chip" onClick={() => setTagFilter(tag)}>#{tag}</button>
        ))}
      </div>
      <div className="section-label">Memories from this note</div>
      <NoteMemoriesList sourcePath={path} onForgot={onForgot} />
      {found.backlinks.length > 0 && (
        <>
          <div className="section-label">Linked mentions</div>
          {found.backlinks.map((b) => (
            <button key={b.path} type="button" className="note-link-row" onClick={() => openNote(b.path)}>{shownTitle(b.title, b.path)}</button>
          ))}
        </>
      )}
      {found.related.length > 0 && (
        <>
          <div className="section-label">Related notes</div>
          {found.related.map((r) => (
            <button key={r.path} type="button" className="note-link-row" onClick={() => openNote(r.path)}>
              <span>{shownTitle(r.title, r.path)}</span>
              <span className="note-reason">{r.reason}</span>
            </button>
          ))}
          {found.semantic && <p className="muted small">ranking improved by on-device AI</p>}
        </>
      )}
      {!anything && <p className="muted small">As you write more notes, connections appear here on their own.</p>}
    </aside>
  );
}
