// The left panel of the notes browser: where to browse, the current folder
// with its notes and PDFs, and the notes of one tag.
import { type KeyboardEvent, type MouseEvent, useCallback, useEffect, useRef, useState } from "react";
import { ErrorBoundary } from "../../ui/ErrorBoundary";
import { ConversionToast } from "./ConversionToast";
import { HideConfirmDialog } from "../hiding/HideConfirmDialog";
import type { IndexFile } from "../text/notesTypes";
import { type MenuTarget, SidebarContextMenu } from "./SidebarContextMenu";
import { SidebarListing } from "./SidebarListing";
import { SidebarLocations } from "./SidebarLocations";
import { SidebarNewEntry } from "./SidebarNewEntry";
import { SidebarTagList } from "./SidebarTagList";
import { useEntryActions } from "./useEntryActions";
import { usePdfConversion } from "./usePdfConversion";
import { useSidebarData } from "./useSidebarData";
import "./NotesSidebar.css";

export type NotesSidebarProps = {
  width: number;
  root: string;
  path: string;
  setPath: (path: string) => void;
  openNotePath: string | null;
  openNote: (path: string) => void;
  tagFilter: string | null;
  setTagFilter: (tag: string | null) => void;
  allFiles: IndexFile[];
  onCollapse: () => void;
  refreshSignal: number;
  scopeRoot?: string;
};

const showIgnoredFromAddress = () => new URLSearchParams(window.location.search).get("showIgnored") === "1";

export function NotesSidebar(p: NotesSidebarProps) {
  const [showIgnored, setShowIgnored] = useState(showIgnoredFromAddress);
  const [menu, setMenu] = useState<MenuTarget | null>(null);
  const data = useSidebarData(p.path, showIgnored, Boolean(p.scopeRoot));
  const { reloadListing, reloadCounts } = data;
  const afterChange = useCallback(() => {
    void reloadListing();
    reloadCounts();
  }, [reloadListing, reloadCounts]);
  const conversion = usePdfConversion(data.listing?.pdfs ?? [], afterChange);
  const actions = useEntryActions(p.root, p.path, afterChange, p.setPath);

  // Only a new non-zero signal reloads; the first value came with the mount's own loads.
  const lastSignal = useRef(p.refreshSignal);
  useEffect(() => {
    if (p.refreshSignal === lastSignal.current) return;
    lastSignal.current = p.refreshSignal;
    if (p.refreshSignal !== 0) afterChange();
  }, [p.refreshSignal, afterChange]);

  // A right-click opens the menu at the pointer, the menu key under the focused row.
  const openMenu = (event: MouseEvent | KeyboardEvent, path: string, isFolder: boolean, ignored: boolean) => {
    event.preventDefault();
    event.stopPropagation();
    const row = (event.currentTarget as HTMLElement).getBoundingClientRect();
    const at = "clientX" in event && event.clientX + event.clientY > 0
      ? { x: event.clientX, y: event.clientY }
      : { x: row.left + 16, y: row.bottom };
    setMenu({ ...at, path, isFolder, ignored });
  };
  const fromMenu = (act: (target: MenuTarget) => void) => () => {
    if (!menu) return;
    setMenu(null);
    act(menu);
  };

  const dialog = actions.hideDialog;
  return (
    <aside className="ns-sidebar" style={{ width: p.width }} aria-label="Notes folders"
      onClick={() => setMenu(null)}>
      {p.tagFilter
        ? (
          <SidebarTagList tag={p.tagFilter} clear={() => p.setTagFilter(null)} allFiles={p.allFiles}
            openNotePath={p.openNotePath} openNote={p.openNote} />
        )
        : (
          <>
            {!p.scopeRoot && <SidebarLocations data={data} setPath={p.setPath} onCollapse={p.onCollapse} />}
            <SidebarListing data={data} path={p.path} setPath={p.setPath} openNotePath={p.openNotePath}
              openNote={p.openNote} scopeRoot={p.scopeRoot} onCollapse={p.onCollapse} showIgnored={showIgnored}
              toggleIgnored={() => setShowIgnored((v) => !v)} conversion={conversion} openMenu={openMenu}
              newEntry={<SidebarNewEntry create={actions.create} />} />
            {menu && (
              <SidebarContextMenu menu={menu} onClose={() => setMenu(null)}
                onRename={fromMenu((m) => actions.rename(m.path))}
                onDuplicate={fromMenu((m) => actions.duplicate(m.path))}
                onHide={fromMenu((m) => void actions.hide(m.path, m.isFolder))}
                onUnhide={fromMenu((m) => actions.unhide(m.path, m.isFolder))}
                onTrash={fromMenu((m) => actions.trash(m.path))} />
            )}
          </>
        )}
      <ConversionToast job={conversion.job} onDismiss={conversion.dismissJob}
        onRetry={(pdf) => void conversion.convertOne(pdf)} onOpen={p.openNote} />
      {dialog && (
        <ErrorBoundary label="Hide dialog" onDismiss={actions.closeHideDialog}>
          <HideConfirmDialog target={dialog.target} count={dialog.count}
            onRemove={() => actions.cascade(dialog.target, true)}
            onKeep={() => actions.cascade(dialog.target, false)}
            onClose={actions.closeHideDialog} />
        </ErrorBoundary>
      )}
    </aside>
  );
}
