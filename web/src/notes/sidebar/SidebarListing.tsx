// The current folder in the notes sidebar: its header, breadcrumb, the band
// offering to convert its PDFs, and its sub-folders, notes and PDFs.
import type { KeyboardEvent, MouseEvent, ReactNode } from "react";
import { api } from "../../api";
import { SkeletonRows } from "../../ui/Skeletons";
import { isMenuKey } from "./SidebarContextMenu";
import { displayName } from "../text/noteText";
import { breadcrumb, memoryBadgeTitle, plural, sizeText } from "./sidebarText";
import type { PdfConversion } from "./usePdfConversion";
import type { SidebarData } from "./useSidebarData";

export type MenuRequest = (event: MouseEvent | KeyboardEvent, path: string, isFolder: boolean, ignored: boolean) => void;

type Props = {
  data: SidebarData;
  path: string;
  setPath: (path: string) => void;
  openNotePath: string | null;
  openNote: (path: string) => void;
  scopeRoot?: string;
  onCollapse: () => void;
  showIgnored: boolean;
  toggleIgnored: () => void;
  conversion: PdfConversion;
  openMenu: MenuRequest;
  /** "+ File" and "+ Folder", kept in sight with the folder's head. */
  newEntry: ReactNode;
};

function FolderHeader(p: Props) {
  const starred = p.data.bookmarks.some((b) => b.path === p.path);
  return (
    <div className="ns-head">
      <span className="ns-head-label">Folder</span>
      <span className="ns-head-tools">
        <button type="button" className="ns-text-btn" title={p.showIgnored ? "Hide ignored items" : "Show ignored items"}
          onClick={p.toggleIgnored}>
          {p.showIgnored ? "hide ignored" : "show ignored"}
        </button>
        {p.scopeRoot
          ? <button type="button" className="ns-icon-btn" title="Hide sidebar" onClick={p.onCollapse}>«</button>
          : <StarButton path={p.path} starred={starred} data={p.data} />}
      </span>
    </div>
  );
}

function StarButton({ path, starred, data }: { path: string; starred: boolean; data: SidebarData }) {
  const toggle = async () => {
    try {
      await (starred ? api.removeBookmark(path) : api.addBookmark(path));
    } catch {
      // The reloaded list shows whether the change took.
    }
    await data.reloadBookmarks();
  };
  return (
    <button type="button" className="ns-icon-btn ns-star" title={starred ? "Remove bookmark" : "Bookmark this folder"}
      onClick={() => void toggle()}>
      {starred ? "★" : "☆"}
    </button>
  );
}

function Breadcrumb({ path, scopeRoot, setPath }: { path: string; scopeRoot?: string; setPath: (p: string) => void }) {
  const crumbs = breadcrumb(path, scopeRoot);
  return (
    <nav className="ns-crumbs" aria-label="Folder path">
      {crumbs.map((c, i) => {
        const last = i === crumbs.length - 1;
        // The separator trails its segment, so a wrapped line never starts with "/".
        return (
          <span key={c.path}>
            <button type="button" className={`ns-crumb${last ? " ns-crumb-last" : ""}`} onClick={() => setPath(c.path)}>
              {c.label}
            </button>
            {!last && <span className="ns-crumb-sep">/</span>}
          </span>
        );
      })}
    </nav>
  );
}

function PdfBand({ conversion }: { conversion: PdfConversion }) {
  const n = conversion.pending.length;
  return (
    <div className="ns-band">
      {n}{plural(n, " PDF", " PDFs")} here could become notes ·{" "}
      <button type="button" className="ns-text-btn" disabled={conversion.busy} onClick={() => void conversion.convertAll()}>
        convert all
      </button>
    </div>
  );
}

const IgnoredChip = () => <span className="ns-chip">ignored</span>;

export function SidebarListing(p: Props) {
  const { listing, loading, memoryCounts } = p.data;
  const conversion = p.conversion;
  return (
    <>
      <div className="ns-folder-top">
        <FolderHeader {...p} />
        <Breadcrumb path={p.path} scopeRoot={p.scopeRoot} setPath={p.setPath} />
        {p.newEntry}
      </div>
      {listing && conversion.pending.length > 0 && <PdfBand conversion={conversion} />}
      {loading && !listing && <SkeletonRows count={6} />}
      {listing?.folders.map((f) => (
        <button key={f.path} type="button" className={`ns-row${f.ignored ? " ns-ignored" : ""}`}
          onClick={() => p.setPath(f.path)}
          onContextMenu={(e) => p.openMenu(e, f.path, true, f.ignored === true)}
          onKeyDown={(e) => isMenuKey(e) && p.openMenu(e, f.path, true, f.ignored === true)}>
          <span aria-hidden="true">▸</span>
          <span className="ns-row-name" title={f.name}>{f.name}</span>
          {f.ignored && <IgnoredChip />}
          {typeof f.count === "number" && <span className="ns-row-count">{f.count.toLocaleString()}</span>}
        </button>
      ))}
      {listing?.files.map((f) => {
        const memories = memoryCounts[f.path];
        const badge = !f.ignored && typeof memories === "number" && memories > 0;
        return (
          <button key={f.path} type="button"
            className={`ns-row ns-indent${f.path === p.openNotePath ? " ns-open" : ""}`}
            aria-current={f.path === p.openNotePath ? "true" : undefined}
            onClick={() => { if (!f.ignored) p.openNote(f.path); }}
            onContextMenu={(e) => p.openMenu(e, f.path, false, f.ignored === true)}
            onKeyDown={(e) => isMenuKey(e) && p.openMenu(e, f.path, false, f.ignored === true)}>
            <span className="ns-row-name" title={displayName(f.name)}>{displayName(f.name)}</span>
            {badge && <span className="ns-badge" title={memoryBadgeTitle(memories)}>◆ {memories}</span>}
            {f.ignored ? <IgnoredChip /> : <span className="ns-row-count">{sizeText(f.size)}</span>}
          </button>
        );
      })}
      {listing?.pdfs.map((pdf) => <PdfRow key={pdf.path} pdf={pdf} conversion={conversion} />)}
    </>
  );
}

function PdfRow({ pdf, conversion }: { pdf: { name: string; path: string; converted?: boolean }; conversion: PdfConversion }) {
  const state = conversion.states[pdf.path];
  const converted = conversion.isConverted(pdf);
  let status;
  if (converted) status = <span className="ns-row-count">converted</span>;
  else if (state?.phase === "converting") status = <span className="ns-row-count">converting...</span>;
  else if (state?.phase === "error") {
    status = (
      <>
        <span className="ns-failed" title={state.error}>failed</span>
        <button type="button" className="ns-text-btn" disabled={conversion.busy}
          onClick={() => void conversion.convertOne(pdf)}>retry</button>
      </>
    );
  } else {
    status = (
      <button type="button" className="ns-text-btn" disabled={conversion.busy}
        onClick={() => void conversion.convertOne(pdf)}>convert</button>
    );
  }
  return (
    <div className="ns-row ns-indent ns-pdf" style={{ opacity: converted ? 0.6 : 0.8 }}>
      <span className="ns-row-name" title={pdf.name}>{pdf.name}</span>
      {status}
    </div>
  );
}
