// The items a preview shows, completed from what callers pass, and the
// header line that describes the current one.
import { baseName, fileExtension, type FileKind, fileKind, fileKindLabel, formatBytes, isWebUrl, localFileUrl } from "../ui";

export type PreviewInput = {
  path?: string;
  url?: string;
  name?: string;
  kind?: string;
  remote?: boolean;
  size?: number;
  modified?: number;
};

export type PreviewItem = {
  path: string;
  url: string;
  name: string;
  kind: FileKind;
  remote: boolean;
  size?: number;
  modified?: number;
};

const KINDS = new Set<string>(["image", "video", "audio", "html", "pdf", "markdown", "table", "json", "doc", "code", "text"]);

export function completeItems(inputs: readonly (PreviewInput | null | undefined)[]): PreviewItem[] {
  const items: PreviewItem[] = [];
  for (const input of inputs) {
    const path = input?.path || input?.url || "";
    if (!input || !path) continue;
    const name = baseName(input.name || path.split(/[?#]/)[0]);
    const kind = input.kind && KINDS.has(input.kind) ? (input.kind as FileKind) : fileKind(name);
    items.push({
      path,
      url: input.url || localFileUrl(path),
      name,
      kind,
      remote: input.remote ?? isWebUrl(path),
      size: input.size,
      modified: input.modified,
    });
  }
  return items;
}

export const clampIndex = (start: number, count: number) =>
  Math.min(Math.max(0, Math.trunc(Number.isFinite(start) ? start : 0)), Math.max(0, count - 1));

export const stepIndex = (index: number, step: number, count: number) => (index + step + count) % count;

export const badgeText = (item: PreviewItem) => (fileExtension(item.name) || item.kind).slice(0, 4);

export function modifiedText(ms: number, now = new Date()): string {
  const at = new Date(ms);
  const time = at.toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
  if (at.toDateString() === now.toDateString()) return `Today, ${time}`;
  const sameYear = at.getFullYear() === now.getFullYear();
  const day = at.toLocaleDateString(undefined, { month: "short", day: "numeric", ...(sameYear ? {} : { year: "numeric" }) });
  return `${day}, ${time}`;
}

export type ItemMeta = { dims?: string; duration?: string };

export function headerLine(item: PreviewItem, meta: ItemMeta, index: number, count: number, now = new Date()): string {
  const parts = [
    fileKindLabel(item.kind),
    fileExtension(item.name).toUpperCase(),
    meta.dims ?? "",
    meta.duration ?? "",
    formatBytes(item.size),
    typeof item.modified === "number" && item.modified > 0 ? modifiedText(item.modified, now) : "",
  ].filter((p) => p !== "");
  const line = parts.join("  ·  ");
  return count > 1 ? `${line}  ·  ${index + 1} of ${count}` : line;
}
