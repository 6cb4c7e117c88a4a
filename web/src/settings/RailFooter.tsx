// The foot of the bots rail: the account button with its menu, the apps
// button, the help menu and the light/dark switch. The two menus open in a
// small pop-up above the button that opened them.
import { type ReactNode, useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { api } from "../api";
import type { Theme } from "../api/preferences";
import "./settings.css";
import { platformKind } from "../ui";

export type RailFooterProps = {
  me: string | null;
  theme: Theme;
  setTheme: (theme: Theme) => void;
  onConnectApps: () => void;
  onOpenSettings: () => void;
  onAuthChanged: () => void;
  onSupport: (type: "help" | "bug") => void;
  onShortcuts: () => void;
};

export function initialsOf(email: string | null | undefined): string {
  const pieces = (email ?? "").split("@")[0].split(/[\s@._-]+/).filter((p) => p !== "");
  if (pieces.length === 0) return "?";
  return (pieces[0][0] + (pieces[1]?.[0] ?? "")).toUpperCase();
}

const EDGE = 8;

/** Where the pop-up sits: above its anchor, kept inside the window, growing upwards. */
export function popoverPlacement(anchor: { left: number; top: number }, width: number, viewWidth: number) {
  const left = Math.max(EDGE, Math.min(anchor.left, viewWidth - EDGE - width));
  return { left, width, bottom: anchor.top - EDGE, maxHeight: anchor.top - 16 };
}

const enabledButtons = (root: HTMLElement) => [...root.querySelectorAll<HTMLButtonElement>("button:not(:disabled)")];

export function FooterPopover({ anchor, label, width = 230, onClose, children }: {
  anchor: HTMLElement;
  label: string;
  width?: number;
  onClose: () => void;
  children: ReactNode;
}) {
  const box = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<ReturnType<typeof popoverPlacement> | null>(null);

  useLayoutEffect(() => {
    const measure = () => setPlace(popoverPlacement(anchor.getBoundingClientRect(), width, window.innerWidth));
    measure();
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, [anchor, width]);

  useEffect(() => {
    if (place && box.current && !box.current.contains(document.activeElement)) enabledButtons(box.current)[0]?.focus();
  }, [place]);

  useEffect(() => {
    const press = (e: MouseEvent) => {
      const target = e.target as Node;
      if (!box.current?.contains(target) && !anchor.contains(target)) onClose();
    };
    const key = (e: KeyboardEvent) => {
      if (!box.current) return;
      if (e.key === "Escape") {
        e.preventDefault();
        e.stopImmediatePropagation();
        onClose();
        anchor.focus();
        return;
      }
      if (e.key !== "ArrowDown" && e.key !== "ArrowUp") return;
      const buttons = enabledButtons(box.current);
      if (buttons.length === 0) return;
      e.preventDefault();
      const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
      const step = e.key === "ArrowDown" ? 1 : -1;
      buttons[(at + step + buttons.length) % buttons.length].focus();
    };
    document.addEventListener("mousedown", press);
    // Caught before the window's own handlers, so Escape closes only the pop-up.
    window.addEventListener("keydown", key, true);
    return () => {
      document.removeEventListener("mousedown", press);
      window.removeEventListener("keydown", key, true);
    };
  }, [anchor, onClose]);

  const host = (anchor.closest(".b-app") as HTMLElement | null) ?? document.body;
  return createPortal(
    <div ref={box} className="b-popover" role="menu" aria-label={label}
      style={place ? { left: place.left, width: place.width, bottom: window.innerHeight - place.bottom, maxHeight: place.maxHeight } : { visibility: "hidden" }}>
      {children}
    </div>,
    host,
  );
}

type Session = { signedIn?: boolean; user?: { name?: string; email?: string } } | null;

export function AccountMenu({ me, close, onOpenSettings, onAuthChanged }: {
  me: string | null;
  close: () => void;
  onOpenSettings: () => void;
  onAuthChanged: () => void;
}) {
  const [session, setSession] = useState<Session | undefined>(undefined);
  const [leaving, setLeaving] = useState(false);
  useEffect(() => {
    let gone = false;
    api.teamSession().then((s: Session) => !gone && setSession(s), () => !gone && setSession(null));
    return () => {
      gone = true;
    };
  }, []);
  const signedIn = session === undefined ? !!me : session?.signedIn === true;
  const email = session?.user?.email || me || "";
  const name = session?.user?.name || "";
  const open = () => {
    close();
    onOpenSettings();
  };
  const signOut = async () => {
    setLeaving(true);
    try {
      const answer = await api.teamLogout();
      if (answer?.ok === false) throw new Error(answer.error);
      onAuthChanged();
      close();
    } catch {
      setLeaving(false);
    }
  };
  return (
    <>
      <div className="b-popover-head">
        <div className="b-popover-name">{name || email || (signedIn ? "Signed in" : "Not signed in")}</div>
        {name && email && <div className="b-popover-line">{email}</div>}
      </div>
      <button type="button" role="menuitem" onClick={open}>Settings</button>
      {signedIn ? (
        <button type="button" role="menuitem" disabled={leaving} onClick={() => void signOut()}>
          {leaving ? "Signing out..." : "Sign out"}
        </button>
      ) : (
        <button type="button" role="menuitem" onClick={open}>Sign in</button>
      )}
    </>
  );
}

type Open = { id: "account" | "help"; anchor: HTMLElement } | null;

export function RailFooter(p: RailFooterProps) {
  const [open, setOpen] = useState<Open>(null);
  const toggle = (id: "account" | "help", anchor: HTMLElement) => setOpen((o) => (o?.id === id ? null : { id, anchor }));
  const close = () => setOpen(null);
  const item = (label: string, action: () => void, hint?: string) => (
    <button type="button" role="menuitem" onClick={() => {
      close();
      action();
    }}>
      {label}{hint && <kbd className="b-popover-hint">{hint}</kbd>}
    </button>
  );
  return (
    <div className="b-rail-foot">
      <button type="button" className="b-foot-btn b-foot-me" aria-label="Account" title={p.me ?? "Account"}
        onClick={(e) => toggle("account", e.currentTarget)}>
        {p.me ? initialsOf(p.me) : <span aria-hidden="true">👤</span>}
      </button>
      <button type="button" className="b-foot-btn" title="Apps your bots use, and your memory in other AIs" onClick={p.onConnectApps}>
        Apps
      </button>
      <button type="button" className="b-foot-btn" aria-label="Help and feedback" title="Help and feedback"
        onClick={(e) => toggle("help", e.currentTarget)}>?</button>
      <button type="button" className="b-foot-btn" aria-label={p.theme === "dark" ? "Switch to light mode" : "Switch to dark mode"}
        title={p.theme === "dark" ? "Switch to light mode" : "Switch to dark mode"}
        onClick={() => p.setTheme(p.theme === "dark" ? "light" : "dark")}>
        {p.theme === "dark" ? "☀" : "☾"}
      </button>
      {open?.id === "account" && (
        <FooterPopover anchor={open.anchor} label="Account" width={250} onClose={close}>
          <AccountMenu me={p.me} close={close} onOpenSettings={p.onOpenSettings} onAuthChanged={p.onAuthChanged} />
        </FooterPopover>
      )}
      {open?.id === "help" && (
        <FooterPopover anchor={open.anchor} label="Help and feedback" onClose={close}>
          {item("Ask for help", () => p.onSupport("help"))}
          {item("Report a bug", () => p.onSupport("bug"))}
          {item("Keyboard shortcuts", p.onShortcuts, platformKind() === "mac" ? "Cmd /" : "Ctrl /")}
        </FooterPopover>
      )}
    </div>
  );
}
