// Which preview of the page this account sees: the ordinary one, the internal
// one with screens that are not public yet, or the demo walk-through. Only
// accounts on the build's allow-list can leave the ordinary one.
import { useSyncExternalStore } from "react";
import { previewAllowList } from "./pageSettings";
import { readStoredAccount } from "./storedAccount";

export type PreviewMode = "user" | "internal" | "demo";

const MODE_KEY = "tavro-preview-mode";
const MODE_EVENT = "tavro:preview-mode";

export const PREVIEW_FEATURES: readonly { key: string; label: string }[] = [
  { key: "codex_onboarding", label: "Codex / ChatGPT option in onboarding (public when Codex is installed)" },
  { key: "bot_import", label: "Import bots from Claude Code and Grok Bot (now public, no longer gated)" },
  { key: "members_teams", label: "Members and teams" },
  { key: "outlook_page", label: "Outlook page" },
  { key: "routines_editor", label: "Routines editor" },
  { key: "classic_view", label: "Classic view switch" },
  { key: "old_config_marketplace", label: "Old config-pack marketplace" },
  { key: "own_gpu_models", label: "Run your own model on a RunPod GPU (My models)" },
  {
    key: "old_settings_tabs",
    label: "Older settings tabs under Account (AI mode, Agents, Automations, AI access, About me)",
  },
];

function storedAccountEmail(): string {
  const email = readStoredAccount()?.email;
  return typeof email === "string" ? email.toLowerCase() : "";
}

/** An account on the build's allow-list: it may switch the previews; it gains no other right. */
export function isStaffAccount(): boolean {
  const email = storedAccountEmail();
  return email !== "" && previewAllowList().includes(email);
}

export function previewMode(): PreviewMode {
  if (!isStaffAccount()) return "user";
  let stored: string | null = null;
  try {
    stored = localStorage.getItem(MODE_KEY);
  } catch {
    stored = null;
  }
  return stored === "user" || stored === "demo" ? stored : "internal";
}

export function setPreviewMode(mode: PreviewMode): void {
  try {
    if (mode === "internal") localStorage.removeItem(MODE_KEY);
    else localStorage.setItem(MODE_KEY, mode);
  } catch {
    // The mode then stays as it was; nothing else depends on the write.
  }
  window.dispatchEvent(new Event(MODE_EVENT));
}

export function isDemoMode(): boolean {
  return previewMode() === "demo";
}

export function isInternalPreview(): boolean {
  return previewMode() === "internal";
}

function subscribe(onChange: () => void): () => void {
  window.addEventListener(MODE_EVENT, onChange);
  window.addEventListener("storage", onChange);
  return () => {
    window.removeEventListener(MODE_EVENT, onChange);
    window.removeEventListener("storage", onChange);
  };
}

export function usePreviewMode(): PreviewMode {
  return useSyncExternalStore(subscribe, previewMode);
}

/** Every preview feature is on in the internal preview and off elsewhere. */
export function useInternalFeature(_feature: string): boolean {
  return usePreviewMode() === "internal";
}
