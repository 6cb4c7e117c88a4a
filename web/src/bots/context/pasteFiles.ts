// What a paste into the message box attaches: clipboard files of non-zero
// size as data, else a text that is nothing but image or PDF paths.
import { MAX_FILES, pastedPaths } from "./pastePaths";

export type DataFile = { name: string; data: string };
export type PasteAttach = { paths: string[]; files: DataFile[] };

const readAsDataUrl = (file: File) =>
  new Promise<string | null>((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === "string" ? reader.result : null);
    reader.onerror = () => resolve(null);
    reader.readAsDataURL(file);
  });

/** Data files for bots_attach: the first ten, unreadable ones left out, a generic pasted name left empty. */
export async function dataFiles(files: File[]): Promise<DataFile[]> {
  const out: DataFile[] = [];
  for (const file of files.slice(0, MAX_FILES)) {
    const data = await readAsDataUrl(file);
    if (data) out.push({ name: !file.name || file.name === "image.png" ? "" : file.name, data });
  }
  return out;
}

/** Null when the paste should go in as text. */
export function pasteToAttach(clipboard: Pick<DataTransfer, "files" | "getData">): { paths: string[] } | { files: File[] } | null {
  const files = [...(clipboard.files ?? [])].filter((f) => f.size > 0);
  if (files.length) return { files };
  const paths = pastedPaths(clipboard.getData("text/uri-list") || clipboard.getData("text/plain"));
  return paths ? { paths } : null;
}
