// Hides the open note from the program: straight away when it fed no memories,
// else through the hide dialog, where the user picks which memories to forget.
// Every road ends with the note hidden, falling back to a plain ignore rule
// when the cascade cannot run.
import { useState } from "react";
import { api } from "../api";
import type { HideCount, HideTarget } from "./notesTypes";

export type PendingHide = { target: HideTarget; count: HideCount };

async function hideFile(path: string, removeMemories: boolean) {
  try {
    await api.ignoreCascade(path, "file", removeMemories);
  } catch {
    await api.addIgnore(path, "file", false).catch(() => {});
  }
}

export function useNoteHiding(onHidden: () => void) {
  const [pending, setPending] = useState<PendingHide | null>(null);

  const hide = async (path: string, name: string) => {
    let memories: number;
    try {
      const answer = await api.ignoreMemoryCount(path, "file");
      memories = typeof answer?.memories === "number" ? answer.memories : 0;
    } catch {
      await api.addIgnore(path, "file", false).catch(() => {});
      onHidden();
      return;
    }
    if (memories > 0) {
      setPending({ target: { path, kind: "file", name }, count: { memories, files: 1 } });
      return;
    }
    await hideFile(path, false);
    onHidden();
  };

  const finish = async (removeMemories: boolean) => {
    if (!pending) return;
    await hideFile(pending.target.path, removeMemories);
    onHidden();
  };

  const forgetAndHide = async (ids: string[]) => {
    if (!pending) return;
    if (ids.length > 0) {
      const topic = `Hidden: ${pending.target.name || "note"}`;
      await api.forgetApply(topic, "forget", ids.map((id) => ({ id, action: "delete" })), []).catch(() => {});
    }
    await finish(false);
  };

  return {
    pending,
    hide,
    close: () => setPending(null),
    keep: () => finish(false),
    remove: () => finish(true),
    forgetAndHide,
  };
}
