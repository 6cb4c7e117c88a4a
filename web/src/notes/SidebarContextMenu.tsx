// The right-click menu of a folder or note in the notes sidebar.
export type MenuTarget = { x: number; y: number; path: string; isFolder: boolean; ignored: boolean };

type Props = {
  menu: MenuTarget;
  onRename: () => void;
  onDuplicate: () => void;
  onHide: () => void;
  onUnhide: () => void;
  onTrash: () => void;
};

export function SidebarContextMenu({ menu, onRename, onDuplicate, onHide, onUnhide, onTrash }: Props) {
  return (
    <div className="ns-menu" role="menu" style={{ left: menu.x, top: menu.y }}
      onClick={(e) => e.stopPropagation()}>
      <button type="button" role="menuitem" onClick={onRename}>Rename</button>
      {!menu.isFolder && <button type="button" role="menuitem" onClick={onDuplicate}>Duplicate</button>}
      {menu.ignored
        ? <button type="button" role="menuitem" onClick={onUnhide}>Un-ignore (re-process)</button>
        : (
          <button type="button" role="menuitem" onClick={onHide}>
            {menu.isFolder ? "Hide folder from Tavro" : "Hide from Tavro"}
          </button>
        )}
      <button type="button" role="menuitem" className="ns-menu-danger" onClick={onTrash}>Delete (trash)</button>
    </div>
  );
}
