// The dictation text under review, kept across visits of the page.
export const DRAFT_KEY = "tavro.dictation.draft";

export function readDictationDraft(): string {
  try {
    return localStorage.getItem(DRAFT_KEY) ?? "";
  } catch {
    return "";
  }
}

export function writeDictationDraft(text: string): void {
  try {
    if (text === "") localStorage.removeItem(DRAFT_KEY);
    else localStorage.setItem(DRAFT_KEY, text);
  } catch {
    // The draft is a convenience; the text stays on screen.
  }
}

export function joinDictationText(first: string, second: string): string {
  const a = first.trim();
  const b = second.trim();
  if (b === "") return a;
  if (a === "") return b;
  return `${a}\n\n${b}`;
}
