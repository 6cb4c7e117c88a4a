// The small first-page image of a local PDF or document, asked for once the
// file is near the viewport; a failed thumbnail leaves the badge.
import { useEffect, useState } from "react";
import { previewThumb } from "../../ui";
import type { FileEntry } from "./messageFiles";

const THUMB_SIZE = 360;

export function useThumb(file: Pick<FileEntry, "path" | "kind" | "remote">, near: boolean): string | null {
  const [thumb, setThumb] = useState<string | null>(null);
  const wanted = near && !file.remote && (file.kind === "pdf" || file.kind === "doc");
  useEffect(() => {
    if (!wanted) return;
    let current = true;
    previewThumb(file.path, THUMB_SIZE).then((path) => current && setThumb(path));
    return () => {
      current = false;
    };
  }, [wanted, file.path]);
  return thumb;
}
