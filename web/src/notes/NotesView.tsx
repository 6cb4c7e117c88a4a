// The notes browser: the folder sidebar, the open note shown rendered, as its
// source or both, and the enhancement and connections panels beside it.
import { type RefObject, useCallback, useDeferredValue, useEffect, useRef, useState } from "react";
import { api } from "../api";
import { ConnectionsPanel } from "./ConnectionsPanel";
import { EnhancePanel } from "./EnhancePanel";
import { HideConfirmDialog } from "./hiding/HideConfirmDialog";
import { NoteEditor } from "./editor/NoteEditor";
import { type NoteMode, NoteHeader } from "./editor/NoteHeader";
import { NoteMarkdown } from "./editor/NoteMarkdown";
import { NotesEmpty } from "./NotesEmpty";
import { SearchPalette } from "./search/SearchPalette";
import { usePaletteKey } from "./search/usePaletteKey";
import { NotesSidebar } from "./sidebar/NotesSidebar";
import type { IndexFile } from "./text/notesTypes";
import { paneLayout, RESIZE_HANDLE_WIDTH } from "./paneLayout";
import { SidebarResize } from "./sidebar/SidebarResize";
import { useNoteDocument } from "./text/useNoteDocument";
import { useNoteHiding } from "./hiding/useNoteHiding";
import { resolveWiki } from "./text/wikiResolve";
import "./NotesView.css";

export type NotesViewProps = {
  root: string;
  openNotePath: string | null;
  setOpenNotePath: (path: string | null) => void;
  tagFilter: string | null;
  setTagFilter: (tag: string | null) => void;
  // The classic shell's own palette; without one the view brings the notes palette and its Ctrl+K.
  openPalette?: () => void;
  scoped?: boolean;
};

export const HEADING_SCROLL_MS = 60;

function useIndexFiles(root: string, scoped: boolean): IndexFile[] {
  const [files, setFiles] = useState<IndexFile[]>([]);
  useEffect(() => {
    setFiles([]);
    if (!root || scoped) return;
    let alive = true;
    api.buildIndex(root, false).then(
      (index) => alive && setFiles(index.files),
      () => {},
    );
    return () => {
      alive = false;
    };
  }, [root, scoped]);
  return files;
}

// The width of the element, followed as the window changes size.
function useWidth(element: RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const target = element.current;
    if (!target || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => setWidth(entry.contentRect.width));
    observer.observe(target);
    return () => observer.disconnect();
  }, [element]);
  return width;
}

const STRIP_WIDTH = 26;

export function NotesView(props: NotesViewProps) {
  const { root, openNotePath, setOpenNotePath, scoped = false } = props;
  const [mode, setModeState] = useState<NoteMode>("preview");
  const [sidebarShown, setSidebarShown] = useState(true);
  const [sidebarWidth, setSidebarWidth] = useState(232);
  const [folderPath, setFolderPath] = useState(root);
  const [aiOpen, setAiOpen] = useState(false);
  const [connectionsOpen, setConnectionsOpen] = useState(false);
  const [refresh, setRefresh] = useState(0);
  const files = useIndexFiles(root, scoped);
  const { note, text, saving, edit, replace } = useNoteDocument(openNotePath);
  const rendered = useDeferredValue(text);
  const renderedPane = useRef<HTMLDivElement>(null);
  const row = useRef<HTMLDivElement>(null);
  const rowWidth = useWidth(row);
  const [ownPalette, setOwnPalette] = useState(false);
  usePaletteKey(!props.openPalette, () => setOwnPalette((open) => !open));
  const openPalette = props.openPalette ?? (() => setOwnPalette(true));

  useEffect(() => setFolderPath(root), [root]);

  const setMode = (next: NoteMode) => {
    setModeState(next);
    setSidebarShown(next === "preview");
  };

  const resolve = useCallback((target: string) => resolveWiki(files, target) ?? undefined, [files]);
  const follow = useCallback(
    (target: string) => {
      const path = files.some((f) => f.path === target) ? target : resolveWiki(files, target);
      if (path) setOpenNotePath(path);
    },
    [files, setOpenNotePath],
  );

  const hiding = useNoteHiding(() => {
    setRefresh((n) => n + 1);
    setOpenNotePath(null);
  });

  const scrollToHeading = (heading: string) => {
    if (mode === "edit") setMode("split");
    setTimeout(() => {
      const wanted = heading.trim().toLowerCase();
      const found = [...(renderedPane.current?.querySelectorAll("h1, h2, h3, h4, h5, h6") ?? [])].find(
        (h) => (h.textContent ?? "").trim().toLowerCase() === wanted,
      );
      found?.scrollIntoView({ behavior: "smooth", block: "start" });
    }, HEADING_SCROLL_MS);
  };

  const editor = note && <NoteEditor docKey={note.path} value={text} onChange={edit} />;
  const preview = note && (
    <div className="note-rendered" ref={renderedPane}>
      <NoteMarkdown source={rendered} notePath={note.path} resolveNote={resolve} onWiki={follow} />
    </div>
  );

  const panelCount = note ? Number(aiOpen) + Number(connectionsOpen) : 0;
  const sideWidth = sidebarShown ? sidebarWidth + RESIZE_HANDLE_WIDTH : STRIP_WIDTH;
  const layout = paneLayout(rowWidth, sideWidth, panelCount);

  // Laid over the note, the panels stay below its header, whose buttons close them.
  const panels = panelCount > 0 && note && (
    <div className={`notes-panels notes-panels-${layout}`}>
      {aiOpen && <EnhancePanel text={text} onApply={replace} />}
      {connectionsOpen && (
        <ConnectionsPanel root={root} path={note.path} openNote={setOpenNotePath}
          setTagFilter={props.setTagFilter} onForgot={() => setRefresh((n) => n + 1)} />
      )}
    </div>
  );

  return (
    <div className="notes-view" ref={row}>
      {sidebarShown ? (
        <>
          <div className="notes-sidebar-slot" style={{ width: sidebarWidth }}>
            <NotesSidebar width={sidebarWidth} root={root} path={folderPath} setPath={setFolderPath}
              openNotePath={openNotePath} openNote={setOpenNotePath} tagFilter={props.tagFilter}
              setTagFilter={props.setTagFilter} allFiles={files} onCollapse={() => setSidebarShown(false)}
              refreshSignal={refresh} scopeRoot={scoped ? root : undefined} />
          </div>
          <SidebarResize width={sidebarWidth} setWidth={setSidebarWidth} />
        </>
      ) : (
        <button type="button" className="notes-sidebar-strip" title="Show sidebar" onClick={() => setSidebarShown(true)}>
          »
        </button>
      )}
      <section className="notes-main">
        {note ? (
          <>
            <NoteHeader name={note.name} path={note.path} text={rendered} saving={saving} mode={mode} setMode={setMode}
              aiOpen={aiOpen} toggleAi={() => setAiOpen((o) => !o)} connectionsOpen={connectionsOpen}
              toggleConnections={() => setConnectionsOpen((o) => !o)}
              onHide={() => void hiding.hide(note.path, note.name)} onHeading={scrollToHeading} />
            <div className={`note-body note-body-${mode}`}>
              {mode !== "preview" && editor}
              {mode !== "edit" && preview}
              {layout === "overlay" && panels}
            </div>
          </>
        ) : (
          <NotesEmpty files={files} openPalette={openPalette} openNote={setOpenNotePath} />
        )}
      </section>
      {layout === "inline" && panels}
      {ownPalette && (
        <SearchPalette root={root} actions={[]} go={() => {}} onClose={() => setOwnPalette(false)}
          openNote={(path) => {
            setOwnPalette(false);
            setOpenNotePath(path);
          }} />
      )}
      {hiding.pending && (
        <HideConfirmDialog target={hiding.pending.target} count={hiding.pending.count} sourcePath={hiding.pending.target.path}
          onRemoveSelected={hiding.forgetAndHide} onRemove={hiding.remove} onKeep={hiding.keep} onClose={hiding.close} />
      )}
    </div>
  );
}
