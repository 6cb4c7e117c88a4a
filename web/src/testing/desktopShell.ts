// Loads the api module afresh as the desktop program would see it: with a
// fake bridge whose invoke answers through the given function.
import { vi } from "vitest";
import { type Answerer, loadInShell } from "./shellModule";

export async function loadApiInShell(answer: Answerer = () => ({ ok: true })) {
  const { module, invoke } = await loadInShell(() => import("../api"), answer);
  return { ...module, invoke };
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
