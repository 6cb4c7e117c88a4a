// How bot replies are shown and what a message to a busy bot does, kept in
// local storage and announced with page events so every open view follows a
// change made in the settings.
import { readStored, writeStored } from "./preferences";

export type ReplyStyle = "brief" | "full" | "quiet";
export type BusyMode = "queue" | "steer";

const STYLE_KEY = "tavro.replyStyle";
const BUSY_KEY = "tavro.busyMode";
const STYLE_EVENT = "tavro:reply-style";
const BUSY_EVENT = "tavro:busy-mode";

export function readReplyStyle(): ReplyStyle {
  const v = readStored(STYLE_KEY);
  return v === "full" || v === "quiet" ? v : "brief";
}

export function setReplyStyle(style: string): void {
  writeStored(STYLE_KEY, style === "full" || style === "quiet" ? style : "brief");
  window.dispatchEvent(new Event(STYLE_EVENT));
}

export function readBusyMode(): BusyMode {
  return readStored(BUSY_KEY) === "steer" ? "steer" : "queue";
}

export function setBusyMode(mode: string): void {
  writeStored(BUSY_KEY, mode === "steer" ? "steer" : "queue");
  window.dispatchEvent(new Event(BUSY_EVENT));
}

/** Follows a preference's own event and the storage event of other windows. */
export function subscribePreference(which: "style" | "busy", listener: () => void): () => void {
  const name = which === "style" ? STYLE_EVENT : BUSY_EVENT;
  window.addEventListener(name, listener);
  window.addEventListener("storage", listener);
  return () => {
    window.removeEventListener(name, listener);
    window.removeEventListener("storage", listener);
  };
}
