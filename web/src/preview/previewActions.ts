// The lightbox's actions on the shown file; each answers the toast to show.
import { fileExtension, readTextHead } from "../ui";
import type { PreviewItem } from "./previewItems";

export const TEXT_LIMIT = 2 * 1024 * 1024;

const TEXT_KINDS = new Set(["markdown", "code", "text", "json", "table"]);

/** The item's text: remote items whole, local ones up to `limit` through a ranged read. */
export async function itemText(item: PreviewItem, limit: number): Promise<{ text: string; truncated: boolean }> {
  if (item.remote) {
    const response = await fetch(item.url);
    if (!response.ok) throw new Error("Could not read this file.");
    return { text: await response.text(), truncated: false };
  }
  const head = await readTextHead(item.path, limit);
  return { text: head.text, truncated: head.truncated };
}

async function pngOf(blob: Blob): Promise<Blob> {
  if (blob.type === "image/png") return blob;
  const bitmap = await createImageBitmap(blob);
  const canvas = document.createElement("canvas");
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  canvas.getContext("2d")?.drawImage(bitmap, 0, 0);
  return new Promise((resolve, reject) =>
    canvas.toBlob((png) => (png ? resolve(png) : reject(new Error("no image"))), "image/png"));
}

const clipboardTakesImages = () =>
  typeof ClipboardItem !== "undefined" && typeof navigator.clipboard?.write === "function";

export async function copyItem(item: PreviewItem): Promise<string> {
  const clipboard = navigator.clipboard;
  try {
    if (item.kind === "image" && fileExtension(item.name) !== "svg" && clipboardTakesImages()) {
      const response = await fetch(item.url);
      if (!response.ok) throw new Error("unreadable");
      const png = await pngOf(await response.blob());
      await clipboard.write([new ClipboardItem({ "image/png": png })]);
      return "Image copied";
    }
    if (TEXT_KINDS.has(item.kind) && fileExtension(item.name) !== "xlsx") {
      const { text } = await itemText(item, TEXT_LIMIT);
      await clipboard.writeText(text);
      return "Text copied";
    }
  } catch {
    // Copying the contents failed: the path is copied instead.
  }
  await clipboard.writeText(item.path);
  return item.remote ? "Link copied" : "Path copied";
}
