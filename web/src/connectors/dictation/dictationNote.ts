// Saves a dictation as a Markdown note in the Dictations folder of the home
// root, named for the minute it was saved.
type NoteApi = { createEntry: (args: { dir: string; type: "file" | "folder"; name: string; content?: string }) => Promise<any> };

const MAX_ATTEMPTS = 50;
const pad = (value: number) => String(value).padStart(2, "0");
const messageOf = (error: unknown) => (error instanceof Error ? error.message : typeof error === "string" ? error : "");
const alreadyExists = (error: unknown) => /already exists/i.test(messageOf(error));

export function dictationStamp(at: Date): { stamp: string; title: string } {
  const date = `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}`;
  return {
    stamp: `${date} ${pad(at.getHours())}-${pad(at.getMinutes())}`,
    title: `Dictation ${date} ${pad(at.getHours())}:${pad(at.getMinutes())}`,
  };
}

export async function saveDictationNote(api: NoteApi, root: string | null, text: string, at = new Date()): Promise<string> {
  if (!root) throw new Error("Tavro has not found your notes folder yet. Try again in a moment.");
  const base = root.replace(/[\\/]+$/, "");
  const separator = base.includes("\\") ? "\\" : "/";
  const folder = `${base}${separator}Dictations`;
  try {
    await api.createEntry({ dir: base, type: "folder", name: "Dictations" });
  } catch (error) {
    if (!alreadyExists(error)) throw new Error(messageOf(error) || "Could not create the Dictations folder.");
  }
  const { stamp, title } = dictationStamp(at);
  const content = `# ${title}\n\n${text.trim()}\n`;
  for (let attempt = 1; attempt <= MAX_ATTEMPTS; attempt++) {
    const name = attempt === 1 ? stamp : `${stamp} (${attempt})`;
    let answer: any;
    try {
      answer = await api.createEntry({ dir: folder, type: "file", name, content });
    } catch (error) {
      if (alreadyExists(error)) continue;
      throw new Error(messageOf(error) || "Could not save the note.");
    }
    const path = typeof answer === "string" ? answer : answer?.path;
    if (typeof path !== "string" || path === "") throw new Error("Saving a dictation needs the Tavro desktop app.");
    return path;
  }
  throw new Error("Could not pick a free file name for this dictation.");
}
