// The right-click menu of a folder or note in the notes sidebar. It stays
// inside the window, takes the focus, moves with the arrow keys and closes
// on Escape.
import { type KeyboardEvent, useLayoutEffect, useRef, useState } from "react";
import { focusableIn, useFocusTrap } from "../../ui/useFocusTrap";

export type MenuTarget = { x: number; y: number; path: string; isFolder: boolean; ignored: boolean };

type Props = {
  menu: MenuTarget;
  onClose: () => void;
  onRename: () => void;
  onDuplicate: () => void;
  onHide: () => void;
  onUnhide: () => void;
  onTrash: () => void;
};

const EDGE = 4;

/** Where a box of the given size opened at the point stays whole inside the window. */
export function placeInside(x: number, y: number, width: number, height: number, windowWidth: number, windowHeight: number) {
  const left = Math.max(EDGE, Math.min(x, windowWidth - width - EDGE));
  const top = y + height + EDGE <= windowHeight ? y : Math.max(EDGE, Math.min(y - height, windowHeight - height - EDGE));
  return { left, top };
}

/** The keys that open the menu of the focused row. */
export const isMenuKey = (event: KeyboardEvent) => event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey);

export function SidebarContextMenu({ menu, onClose, onRename, onDuplicate, onHide, onUnhide, onTrash }: Props) {
  const box = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState({ left: menu.x, top: menu.y });
  useFocusTrap(box, onClose);

  useLayoutEffect(() => {
    const rect = box.current?.getBoundingClientRect();
    if (rect) setPlace(placeInside(menu.x, menu.y, rect.width, rect.height, window.innerWidth, window.innerHeight));
  }, [menu.x, menu.y]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (!box.current || !["ArrowDown", "ArrowUp", "Home", "End"].includes(event.key)) return;
    event.preventDefault();
    const items = focusableIn(box.current);
    const at = items.indexOf(document.activeElement as HTMLElement);
    const next = event.key === "Home" ? 0 : event.key === "End" ? items.length - 1
      : (at + (event.key === "ArrowDown" ? 1 : -1) + items.length) % items.length;
    items[next]?.focus();
  };

  return (
    <div className="ns-menu" role="menu" ref={box} style={place} onKeyDown={onKeyDown}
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
