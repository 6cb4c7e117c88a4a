// What the header tells about a note's text: its length, reading time and headings.

export function wordCount(text: string): number {
  const prose = text.replace(/```[\s\S]*?```/g, " ");
  return prose.split(/\s+/).filter((w) => w !== "").length;
}

export function readingMinutes(words: number): number {
  return Math.max(1, Math.round(words / 220));
}

export function headings(text: string): string[] {
  return text
    .split(/\r?\n/)
    .filter((line) => /^#{1,6}\s/.test(line))
    .map((line) => line.replace(/^#{1,6}\s+/, "").replace(/[\s#]+$/, ""));
}

/** A note's name as the sidebar and the header show it: without its Markdown ending, in any letter case. */
export function displayName(name: string): string {
  return name.replace(/\.(md|markdown|mdx)$/i, "");
}

/** The last segment of a path written with either separator. */
export function pathLeaf(path: string): string {
  return path.split(/[/\\]/).pop() ?? "";
}
