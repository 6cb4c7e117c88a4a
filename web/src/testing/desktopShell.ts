// Loads the api module afresh as the desktop program would see it: with a
// fake bridge whose invoke answers through the given function and whose
// events the test can send to the page.
import { vi } from "vitest";

type Answerer = (name: string, args: Record<string, unknown>) => unknown;

export async function loadApiInShell(answer: Answerer = () => ({ ok: true })) {
  const invoke = vi.fn(async (name: string, args: Record<string, unknown> = {}) => answer(name, args));
  const listeners = new Map<string, (payload: unknown) => void>();
  const listen = vi.fn((event: string, callback: (payload: unknown) => void) => {
    listeners.set(event, callback);
    return () => listeners.delete(event);
  });
  window.__TAVRO__ = { invoke, listen, emit: vi.fn(), label: "main" };
  vi.resetModules();
  const module = await import("../api");
  const emitToPage = (event: string, payload: unknown) => listeners.get(event)?.(payload);
  return { ...module, invoke, emitToPage, listeners };
}

export async function loadApiInPlainBrowser() {
  delete window.__TAVRO__;
  vi.resetModules();
  return import("../api");
}

/** Signs in an allow-listed account and stores the preview mode it asks for. */
export function enterPreview(mode: "demo" | "internal" | "user", email = "preview@example.com") {
  vi.stubEnv("VITE_TAVRO_PREVIEW_EMAILS", email);
  localStorage.setItem("tavro-account", JSON.stringify({ email, uid: null }));
  if (mode === "internal") localStorage.removeItem("tavro-preview-mode");
  else localStorage.setItem("tavro-preview-mode", mode);
}

export function resetPage() {
  delete window.__TAVRO__;
  localStorage.clear();
  vi.unstubAllEnvs();
}
