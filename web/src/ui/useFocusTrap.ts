// What every dialog, menu and overlay does with the keyboard: focus moves
// into it when it opens, Tab and Shift+Tab stay inside it, Escape closes it
// wherever the focus is, and the focus goes back to what opened it. Only the
// overlay opened last answers the keys, so a dialog over a menu closes first.
import { type RefObject, useEffect, useRef } from "react";

const FOCUSABLE = [
  "a[href]", "button:not([disabled])", "input:not([disabled])", "select:not([disabled])",
  "textarea:not([disabled])", "[tabindex]:not([tabindex='-1'])", "[contenteditable='true']",
].join(",");

const open: object[] = [];

export function focusableIn(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((el) => !el.hidden && el.tabIndex >= 0);
}

export type FocusTrapOptions = {
  /** Escape closes only while this is true (a dialog busy saving stays). */
  closable?: boolean;
};

export function useFocusTrap(container: RefObject<HTMLElement | null>, onClose: () => void, options: FocusTrapOptions = {}) {
  const close = useRef(onClose);
  close.current = onClose;
  const closable = useRef(options.closable ?? true);
  closable.current = options.closable ?? true;

  useEffect(() => {
    const self = {};
    open.push(self);
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const box = container.current;
    // An input with autoFocus already holds the focus; otherwise the first control takes it.
    if (box && !box.contains(document.activeElement)) {
      const first = focusableIn(box)[0];
      if (first) first.focus();
      else {
        if (!box.hasAttribute("tabindex")) box.tabIndex = -1;
        box.focus();
      }
    }

    const onKey = (event: KeyboardEvent) => {
      if (open[open.length - 1] !== self || !container.current) return;
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopPropagation();
        if (closable.current) close.current();
        return;
      }
      if (event.key !== "Tab") return;
      const items = focusableIn(container.current);
      if (items.length === 0) {
        event.preventDefault();
        return;
      }
      const at = items.indexOf(document.activeElement as HTMLElement);
      const next = event.shiftKey ? (at <= 0 ? items.length - 1 : at - 1) : (at === -1 || at === items.length - 1 ? 0 : at + 1);
      event.preventDefault();
      items[next].focus();
    };
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("keydown", onKey, true);
      open.splice(open.indexOf(self), 1);
      if (opener && opener.isConnected) opener.focus();
    };
  }, [container]);
}
