// The top of the notes sidebar: where browsing can start, the bookmarked
// folders and the note folders found on the computer.
import { api } from "../../api";
import { SkeletonLine } from "../../ui/Skeletons";
import { displayPath, parentLine, plural } from "./sidebarText";
import type { SidebarData } from "./useSidebarData";

type Props = { data: SidebarData; setPath: (path: string) => void; onCollapse: () => void };

async function settle(work: () => Promise<unknown>) {
  try {
    await work();
  } catch {
    // The list below is reloaded whatever this call answered.
  }
}

export function SidebarLocations({ data, setPath, onCollapse }: Props) {
  const addDiscovered = async (path: string) => {
    data.dropDiscovered(path);
    await settle(() => api.addBookmark(path));
    await settle(() => api.dismissDiscoveredFolder(path));
    await data.reloadBookmarks();
  };
  const dismissDiscovered = (path: string) => {
    data.dropDiscovered(path);
    void settle(() => api.dismissDiscoveredFolder(path));
  };

  return (
    <>
      <div className="ns-head">
        <span className="ns-head-label">Locations</span>
        <button type="button" className="ns-icon-btn" title="Hide sidebar" onClick={onCollapse}>«</button>
      </div>
      {data.locations.map((loc) => (
        <button key={loc.path} type="button" className="ns-row" onClick={() => setPath(loc.path)}>
          <span className="ns-row-name" title={loc.name}>{loc.name}</span>
          {typeof data.counts[loc.path] === "number"
            ? <span className="ns-row-count">{data.counts[loc.path].toLocaleString()}</span>
            : <SkeletonLine width={22} height={9} />}
        </button>
      ))}

      <div className="ns-head"><span className="ns-head-label">Bookmarks</span></div>
      {data.bookmarks.length === 0 && <div className="ns-empty">Star a folder to pin it here.</div>}
      {data.bookmarks.map((b) => (
        <button key={b.path} type="button" className="ns-row" onClick={() => setPath(b.path)}>
          <span className="ns-star" aria-hidden="true">★</span>
          <span className="ns-row-name" title={b.name}>{b.name}</span>
        </button>
      ))}

      {data.discovered.length > 0 && (
        <>
          <div className="ns-head"><span className="ns-head-label">Discovered</span></div>
          {data.discovered.map((f) => {
            const shown = displayPath(f.path, data.home);
            const notes = typeof f.mdCount === "number" && f.mdCount > 0
              ? ` · ${f.mdCount.toLocaleString()}${plural(f.mdCount, " note", " notes")}`
              : "";
            return (
              <div key={f.path} className="ns-found">
                <button type="button" className="ns-found-main" title={`Browse ${shown}`} onClick={() => setPath(f.path)}>
                  <span className="ns-row-name" title={f.name}>{f.name}</span>
                  <span className="ns-found-sub">{parentLine(shown)}{notes}</span>
                </button>
                <button type="button" className="ns-icon-btn" title="Add to Bookmarks"
                  onClick={() => void addDiscovered(f.path)}>Add</button>
                <button type="button" className="ns-icon-btn" title="Don't show this folder"
                  onClick={() => dismissDiscovered(f.path)}>×</button>
              </div>
            );
          })}
        </>
      )}
    </>
  );
}
