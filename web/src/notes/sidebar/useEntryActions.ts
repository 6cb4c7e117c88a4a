// What the sidebar does to its files and folders: rename, duplicate, move to
// the trash, create, hide and show again. Each change reloads the listing and
// the counts; failures go to the system alert.
import { useState } from "react";
import { api } from "../../api";
import { cascadeOutcome, unhideFailureText } from "../hiding/hideOutcome";
import type { HideCount, HideTarget } from "../text/notesTypes";
import { failureText, lastSegment } from "./sidebarText";

export type HideDialog = { target: HideTarget; count: HideCount };

const kindOf = (isFolder: boolean): HideTarget["kind"] => (isFolder ? "folder" : "file");

// cascade=1 in the address opens the dialog on a sample, for looking at it.
function sampleHideDialog(): HideDialog | null {
  if (new URLSearchParams(window.location.search).get("cascade") !== "1") return null;
  const path = "/Users/you/Notes/15-part-aida-email-formula.md";
  return { target: { path, kind: "file", name: lastSegment(path) }, count: { memories: 10, files: 1 } };
}

async function withAlert(work: () => Promise<unknown>): Promise<void> {
  try {
    await work();
  } catch (failure) {
    window.alert(failureText(failure));
  }
}

export function useEntryActions(root: string, dir: string, afterChange: () => void, openFolder: (path: string) => void) {
  const [hideDialog, setHideDialog] = useState<HideDialog | null>(sampleHideDialog);

  const changeThenReload = async (work: () => Promise<unknown>) => {
    await withAlert(work);
    afterChange();
  };

  const rename = (path: string) => {
    const name = window.prompt("New name:", lastSegment(path));
    if (name === null || name.trim() === "") return;
    void changeThenReload(() => api.fileOp({ action: "rename", path, name: name.trim() }));
  };

  const duplicate = (path: string) => void changeThenReload(() => api.fileOp({ action: "duplicate", path }));

  const trash = (path: string) => {
    if (!window.confirm("Move to trash?")) return;
    void changeThenReload(() => api.fileOp({ action: "delete", path }));
  };

  const create = (type: "file" | "folder", name: string) => {
    const trimmed = name.trim();
    if (trimmed === "") return;
    // A new folder holds no notes yet, so the listing would not show it: it is opened instead.
    void changeThenReload(async () => {
      const answer = (await api.createEntry({ dir, type, name: trimmed })) as { path?: unknown } | null;
      if (type === "folder" && typeof answer?.path === "string") openFolder(answer.path);
    });
  };

  const cascade = async (target: HideTarget, removeMemories: boolean) => {
    await withAlert(async () => {
      const { alert } = cascadeOutcome(await api.ignoreCascade(target.path, target.kind, removeMemories), target.path);
      if (alert) window.alert(alert);
    });
    afterChange();
  };

  const hide = async (path: string, isFolder: boolean) => {
    const kind = kindOf(isFolder);
    const target: HideTarget = { path, kind, name: lastSegment(path) };
    try {
      const answer = await api.ignoreMemoryCount(path, kind);
      const memories = "memories" in answer ? answer.memories : 0;
      if (memories > 0 && "files" in answer) {
        const files = answer.files;
        setHideDialog({ target, count: { memories, files } });
        return;
      }
      const { alert } = cascadeOutcome(await api.ignoreCascade(path, kind, false), path);
      if (alert) window.alert(alert);
      afterChange();
    } catch {
      // Without the brain's help the rule is still recorded locally.
      await changeThenReload(() => api.addIgnore(path, kind, false));
    }
  };

  const unhide = (path: string, isFolder: boolean) =>
    void changeThenReload(async () => {
      const text = unhideFailureText(await api.unignoreReprocess(path, kindOf(isFolder), root));
      if (text) window.alert(text);
    });

  return {
    hideDialog, closeHideDialog: () => setHideDialog(null),
    rename, duplicate, trash, create, hide, unhide, cascade,
  };
}
