/// <reference types="vitest/config" />
import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import "./node20";

const source = (path: string) => fileURLToPath(new URL(path, import.meta.url));

// The editor and the Markdown renderer are the page's biggest packages and only
// the notes screen needs them: each goes into a chunk named for it, holding the
// packages that its module imports, but not those the page's entry needs too
// (React) nor the editor's languages, which it loads when a note asks for one.
const ENTRY = source("src/main.tsx");
const NAMED_CHUNKS: [name: string, module: string][] = [
  ["codemirror", source("src/notes/editor/NoteEditor.tsx")],
  ["markdown", source("src/notes/editor/NoteMarkdown.tsx")],
];

type ModuleGraph = { getModuleInfo(id: string): { importedIds: readonly string[] } | null };

function staticImports(graph: ModuleGraph, root: string): Set<string> {
  const reached = new Set<string>();
  const next = [root];
  while (next.length > 0) {
    const id = next.pop()!;
    if (reached.has(id)) continue;
    reached.add(id);
    next.push(...(graph.getModuleInfo(id)?.importedIds ?? []));
  }
  return reached;
}

function namedChunkOf(id: string, graph: ModuleGraph): string | null {
  if (staticImports(graph, ENTRY).has(id)) return null;
  return NAMED_CHUNKS.find(([, module]) => staticImports(graph, module).has(id))?.[0] ?? null;
}

export default defineConfig({
  plugins: [react()],
  // Served from the program's own scheme, so every asset path stays relative.
  base: "./",
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    rolldownOptions: {
      output: {
        codeSplitting: {
          // Only the packages named above: a React module never follows them in.
          groups: [{ name: namedChunkOf, test: /[\\/]node_modules[\\/]/, includeDependenciesRecursively: false }],
        },
      },
    },
  },
  server: { fs: { allow: [".."] } },
  test: {
    environment: "jsdom",
    globals: true,
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["src/testing/setup.ts", "src/apiMethods.setup.ts"],
    // Room for the checks' own ten-second waits on a loaded machine.
    testTimeout: 30000,
  },
});
