// What the page can tell from a file's path or address alone: its kind, its
// name and folder, and the address the local-file protocol serves it under.
import { platformKind } from "./platformWording";

export type FileKind =
  | "image" | "video" | "audio" | "html" | "pdf" | "markdown" | "table" | "json" | "doc" | "code" | "text" | "other";

export const FILE_KINDS: readonly { kind: FileKind; label: string; extensions: readonly string[] }[] = [
  { kind: "image", label: "Image", extensions: ["png", "jpg", "jpeg", "gif", "webp", "svg", "avif", "bmp"] },
  { kind: "video", label: "Video", extensions: ["mp4", "webm", "mov", "m4v"] },
  { kind: "audio", label: "Audio", extensions: ["mp3", "wav", "m4a", "aac", "ogg", "flac"] },
  { kind: "html", label: "Web page", extensions: ["html", "htm"] },
  { kind: "pdf", label: "PDF", extensions: ["pdf"] },
  { kind: "markdown", label: "Markdown", extensions: ["md", "markdown", "mdx"] },
  { kind: "table", label: "Table", extensions: ["csv", "tsv", "xlsx"] },
  { kind: "json", label: "JSON", extensions: ["json", "jsonl", "geojson"] },
  { kind: "doc", label: "Document", extensions: ["docx", "pptx", "key", "pages", "numbers", "doc", "ppt", "xls"] },
  {
    kind: "code",
    label: "Code",
    extensions: [
      "js", "jsx", "mjs", "ts", "tsx", "py", "rb", "go", "rs", "java", "kt", "swift", "c", "h", "cpp", "cs", "php",
      "sh", "zsh", "bash", "css", "scss", "sql", "yaml", "yml", "toml", "xml", "ini", "lua", "r", "dart", "vue",
      "svelte",
    ],
  },
  { kind: "text", label: "Text", extensions: ["txt", "log", "rtf", "srt", "vtt"] },
];

const KIND_BY_EXTENSION = new Map(FILE_KINDS.flatMap((k) => k.extensions.map((ext) => [ext, k.kind] as const)));

export function fileKindLabel(kind: FileKind): string {
  return FILE_KINDS.find((k) => k.kind === kind)?.label ?? "File";
}

// Only letters and digits count: "notes.d/readme" has no extension.
export function fileExtension(path: string): string {
  const clean = String(path ?? "").split(/[?#]/)[0];
  return /\.([\p{L}\p{N}]+)$/u.exec(clean)?.[1].toLowerCase() ?? "";
}

export function fileKind(path: string): FileKind {
  return KIND_BY_EXTENSION.get(fileExtension(path)) ?? "other";
}

export function baseName(path: string): string {
  const parts = String(path ?? "").split(/[\\/]/).filter((p) => p !== "");
  return parts.length > 0 ? parts[parts.length - 1] : path;
}

export function parentPath(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut > 0 ? path.slice(0, cut) : path;
}

export function isWebUrl(text: string): boolean {
  return /^https?:\/\//i.test(String(text ?? ""));
}

export function localFileUrl(path: string): string {
  if (!path) return "";
  if (/^(https?|data|blob):/i.test(path)) return path;
  const encoded = path
    .replace(/\\/g, "/")
    .split("/")
    .map((segment, i) => (i === 0 && /^[A-Za-z]:$/.test(segment) ? segment : encodeURIComponent(segment)))
    .join("/");
  if (platformKind() === "windows") return `http://tavfile.localhost/${encoded.replace(/^\//, "")}`;
  return `tavfile://localhost${encoded.startsWith("/") ? "" : "/"}${encoded}`;
}
