// @vitest-environment node
/// <reference types="node" />
// The page's floors: the demo world at the bottom, the api on it, the UI kit
// above them, the screens above those and the shell on top. A lower folder
// never imports from a higher one; the screens and the shell are free to
// import downwards. Among the screens, and among the sub-folders of each
// folder, imports run one way only: no two folders use each other.
import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const SRC = dirname(fileURLToPath(import.meta.url));

// The folders each lower folder may import from. Checks and their helpers
// (`*Testing.ts`) also reach the shared test helpers, which import no page folder.
const MAY_IMPORT: Record<string, string[]> = {
  testing: ["testing"],
  demo: ["demo"],
  api: ["api", "demo"],
  ui: ["ui", "api", "demo"],
};

const SPECIFIER = /\b(?:from|import|mock)\s*\(?\s*["']([^"']+)["']/g;

function sourceFiles(folder: string): string[] {
  return readdirSync(join(SRC, folder), { recursive: true, encoding: "utf8" })
    .filter((name) => /\.tsx?$/.test(name))
    .map((name) => join(folder, name));
}

/** The top folder under src/ of each relative import of `file`; shared data outside src/ is no floor. */
function importedFolders(file: string, text: string): string[] {
  return [...text.matchAll(SPECIFIER)]
    .map((m) => m[1])
    .filter((spec) => spec.startsWith("."))
    .map((spec) => relative(SRC, resolve(SRC, dirname(file), spec)).split(/[\\/]/)[0])
    .filter((folder) => folder !== "..");
}

/** The folder of the module that `spec` names from `file`: the folder itself when it names one (its index). */
function targetFolder(file: string, spec: string): string {
  const target = relative(SRC, resolve(SRC, dirname(file), spec));
  try {
    if (statSync(join(SRC, target)).isDirectory()) return target;
  } catch {
    // a module named without its extension
  }
  return dirname(target);
}

type FolderGraph = Map<string, Map<string, string>>;

/** Which folder uses which, with one importing file for each pair, for the folders inside `family`:
 * the family's own files are one folder, each sub-folder with everything under it another. */
function folderGraph(family: string, imports: [file: string, folder: string][]): FolderGraph {
  const inside = (folder: string) => family === "." || folder === family || folder.startsWith(`${family}/`);
  const node = (folder: string) =>
    folder === family ? family : join(family, relative(family, folder).split(/[\\/]/)[0]);
  const graph: FolderGraph = new Map();
  for (const [file, folder] of imports) {
    const from = dirname(file);
    if (!inside(from) || !inside(folder) || folder.startsWith("..")) continue;
    const [a, b] = [node(from), node(folder)];
    if (a === b) continue;
    if (!graph.has(a)) graph.set(a, new Map());
    if (!graph.get(a)!.has(b)) graph.get(a)!.set(b, file);
  }
  return graph;
}

/** The first circle found in `graph`, each step with the file that makes it, or null. */
function findCircle(graph: FolderGraph): string | null {
  const done = new Set<string>();
  const path: string[] = [];
  function walk(folder: string): string | null {
    const at = path.indexOf(folder);
    if (at >= 0) {
      const loop = [...path.slice(at), folder];
      return loop.map((f, i) => (i === 0 ? f : `${f} (${graph.get(loop[i - 1])!.get(f)})`)).join(" -> ");
    }
    if (done.has(folder)) return null;
    path.push(folder);
    for (const next of graph.get(folder)?.keys() ?? []) {
      const found = walk(next);
      if (found) return found;
    }
    path.pop();
    done.add(folder);
    return null;
  }
  for (const folder of graph.keys()) {
    const found = walk(folder);
    if (found) return found;
  }
  return null;
}

function pageImports(): [file: string, folder: string][] {
  return sourceFiles(".").flatMap((file) =>
    [...readFileSync(join(SRC, file), "utf8").matchAll(SPECIFIER)]
      .map((m) => m[1])
      .filter((spec) => spec.startsWith("."))
      .map((spec): [string, string] => [file, targetFolder(file, spec)]));
}

function upwardImports(folder: string): string[] {
  return sourceFiles(folder).flatMap((file) => {
    const allowed = /(\.test|Testing)\.tsx?$/.test(file) ? [...MAY_IMPORT[folder], "testing"] : MAY_IMPORT[folder];
    return importedFolders(file, readFileSync(join(SRC, file), "utf8"))
      .filter((target) => !allowed.includes(target))
      .map((target) => `${file} imports from ${target}`);
  });
}

describe("the page's floors", () => {
  it.each(Object.keys(MAY_IMPORT))("%s/ imports from no screen and not from the shell", (folder) => {
    expect(sourceFiles(folder).length).toBeGreaterThan(0);
    expect(upwardImports(folder)).toEqual([]);
  });

  it("no two folders use each other, among the top folders nor among the sub-folders of one", () => {
    const imports = pageImports();
    const families = [...new Set([".", ...sourceFiles(".").map((file) => dirname(file))])];
    const circles = families.map((family) => findCircle(folderGraph(family, imports))).filter(Boolean);
    expect(circles).toEqual([]);
  });

  it("finds a circle through a sub-folder's index and names the files that close it", () => {
    const imports: [file: string, folder: string][] = [
      ["bots/BotsApp.tsx", "settings/ai"],
      ["settings/SettingsFrame.tsx", "bots/chat"],
      ["settings/ai/AiPage.tsx", "settings"],
      ["settings/SettingsPages.tsx", "settings/ai/subscriptions"],
      ["bots/chat/Chat.tsx", "bots/chat"],
    ];
    expect(findCircle(folderGraph(".", imports))).toBe(
      "bots -> settings (bots/BotsApp.tsx) -> bots (settings/SettingsFrame.tsx)");
    expect(findCircle(folderGraph("settings", imports))).toBe(
      "settings/ai -> settings (settings/ai/AiPage.tsx) -> settings/ai (settings/SettingsPages.tsx)");
    expect(findCircle(folderGraph("bots", imports))).toBeNull();
  });

  it.each([
    ['import { NotesView } from "../notes/NotesView";', "notes"],
    ['const m = await import("../shell/AppRoot");', "shell"],
    ['vi.mock("../settings/ClassicSettings", () => ({}));', "settings"],
    ['export * from "./Icon";', "ui"],
    ['import type {\n  Theme,\n} from "../api/preferences";', "api"],
    ['import "../main";', "main"],
    ['import commands from "../../../data/commands.json";', undefined],
  ])("reads the folder of %j", (line, folder) => {
    expect(importedFolders("ui/Example.tsx", line)).toEqual(folder ? [folder] : []);
  });
});
