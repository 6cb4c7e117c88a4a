// The Spine windows reach the native Spine commands through the bridge
// itself; a command that fails changes nothing on the page.
import { invoke, listen } from "../api/bridge";

export function spineCommand(name: string, args: Record<string, unknown> = {}): Promise<unknown> {
  return invoke(name, args).catch(() => null);
}

/** Listens for a Spine event while mounted; answers the cleanup. */
export function listenWhileMounted<T>(event: string, handler: (payload: T) => void): () => void {
  let unlisten: (() => void) | null = null;
  let gone = false;
  void listen<T>(event, handler).then((u) => (gone ? u() : (unlisten = u)));
  return () => {
    gone = true;
    unlisten?.();
  };
}

/** The wanted height of a window's content, up to the next whole pixel. */
export const wholePixels = (height: number) => Math.ceil(height);

/** Calls `report` now and whenever one of the elements changes size. */
export function watchSize(elements: (Element | null)[], report: () => void): () => void {
  report();
  if (typeof ResizeObserver === "undefined") return () => {};
  const observer = new ResizeObserver(() => report());
  for (const el of elements) if (el) observer.observe(el);
  return () => observer.disconnect();
}
