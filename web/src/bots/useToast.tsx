// The toast line of the bots interface: one message at a time, optionally
// with an action that Ctrl or Cmd with Z also runs.
import { useCallback, useEffect, useRef, useState } from "react";
import { platformWords } from "../ui";
import type { ShowToast, ToastAction } from "../ui/toast";
import { isTypingTarget } from "./keyMapping";

export type ToastState = { message: string; action: ToastAction | null; leaving: boolean };

export function useToast() {
  const [toast, setToast] = useState<ToastState | null>(null);
  const timers = useRef<ReturnType<typeof setTimeout>[]>([]);
  const clear = () => {
    for (const t of timers.current) clearTimeout(t);
    timers.current = [];
  };
  const leave = useCallback(() => {
    clear();
    setToast((t) => (t ? { ...t, leaving: true } : t));
    timers.current.push(setTimeout(() => setToast(null), 200));
  }, []);
  const show: ShowToast = useCallback((message, action) => {
    clear();
    setToast({ message, action: action ?? null, leaving: false });
    timers.current.push(setTimeout(leave, action ? 5000 : 2600));
  }, [leave]);
  useEffect(() => clear, []);

  useEffect(() => {
    if (!toast?.action || toast.leaving) return;
    const action = toast.action;
    const onKey = (e: KeyboardEvent) => {
      if (!(e.ctrlKey || e.metaKey) || e.shiftKey || e.altKey || e.key.toLowerCase() !== "z") return;
      if (isTypingTarget(e.target)) return;
      e.preventDefault();
      leave();
      action.run();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [toast, leave]);

  return { toast, show, leave };
}

export function ToastLine({ toast, leave }: { toast: ToastState | null; leave: () => void }) {
  if (!toast) return null;
  return (
    <div className={`b-toast${toast.leaving ? " leaving" : ""}`} role="status">
      <span>{toast.message}</span>
      {toast.action && (
        <button type="button" title={`${platformWords().modWord}+Z`} onClick={() => { leave(); toast.action!.run(); }}>
          {toast.action.label}
        </button>
      )}
    </div>
  );
}
