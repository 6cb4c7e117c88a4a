// The answers of the program's file and folder commands as it really gives
// them, built from paths, so that a check's listing names only what it is
// about and still carries every member the program sends.

const lastPart = (path: string) => path.replace(/\/+$/, "").split("/").pop() || path;
const parentOf = (path: string) => path.replace(/\/[^/]*$/, "") || "/";

type RootKind = "home" | "desktop" | "downloads" | "documents" | "ai-config" | "location" | "memory";

/** The `roots` answer: the home folder first, then the other places given. */
export function rootsAnswer(home: string, places: { name?: string; path: string; kind: RootKind }[] = []) {
  return {
    roots: [{ name: "Home", path: home, kind: "home" as RootKind },
      ...places.map((p) => ({ name: p.name ?? lastPart(p.path), path: p.path, kind: p.kind }))],
    home,
  };
}

/** A `count_markdown` answer for the folder asked about. */
export const markdownCount = (path: unknown, count: number) => ({ path: String(path), count });

export const listedFolder = (path: string, count: number, ignored = false) =>
  ({ name: lastPart(path), path, count, ...(ignored ? { ignored: true as const } : {}) });

export const listedNote = (path: string, { size = 0, mtime = 0, ignored = false } = {}) =>
  ({ name: lastPart(path), path, size, mtime, ...(ignored ? { ignored: true as const } : {}) });

export const listedPdf = (path: string, converted = false) =>
  ({ name: lastPart(path), path, size: 0, mtime: 0, converted });

/** A `list_dir` answer for `path`; `parent` is null at a starting place. */
export function folderListing(path: string, lists: {
  folders?: ReturnType<typeof listedFolder>[];
  files?: ReturnType<typeof listedNote>[];
  pdfs?: ReturnType<typeof listedPdf>[];
} = {}, parent: string | null = parentOf(path)) {
  return { path, name: lastPart(path), parent, folders: lists.folders ?? [], files: lists.files ?? [], pdfs: lists.pdfs ?? [] };
}

/** The ignore lists as `get_ignore`, `add_ignore` and `remove_ignore` answer them. */
export const ignoreLists = (files: string[] = [], folders: string[] = [], aiSuggested: string[] = []) =>
  ({ aiSuggested, files, folders, globs: [] as string[] });

/** What `start_home_index` answers: it only starts the build. */
export const homeIndexStarted = (root: string, zelko = false) => ({ started: true, root, zelko });

/** `fda_status` as the program answers it: this system asks no disk-access permission. */
export const FDA_STATUS = { platform: "other", fullDiskAccess: true } as const;

/** What `read_file` answers for a file holding `content`. */
export const fileContent = (path: string, content: string, mtime = 1700000000000) =>
  ({ path, name: lastPart(path), content, size: new TextEncoder().encode(content).length, mtime });

/** What `write_file` answers once `content` is written to `path`. */
export const fileWritten = (path: string, content: string, mtime = 1700000000000) =>
  ({ path, size: new TextEncoder().encode(content).length, mtime, ok: true as const });
