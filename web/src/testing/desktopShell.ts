// The page state that checks set up and reset: the account, the preview mode
// and the desktop bridge.
import { vi } from "vitest";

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
