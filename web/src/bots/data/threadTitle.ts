// The title of a thread, made from its first ask when the bot gave it none.

const FILLERS = [
  "i'd like you to", "i want you to", "let me know", "can you", "could you", "would you", "tell me",
  "hello", "okay", "please", "well", "also", "hey", "urm", "btw", "just", "hi", "um", "uh", "ok", "so",
];
const FILLER = new RegExp(`^(?:${FILLERS.map((f) => f.replace(/'/g, "['’]")).join("|")})(?![\\p{L}\\p{N}'’])[\\s,]*`, "iu");

/** Drops a "From <bot>: " prefix from a text another bot sent. */
export function withoutFromPrefix(text: string): string {
  return text.replace(/^From [^:]{1,60}:\s*/, "");
}

function firstCleanLine(text: string): string {
  return text.split("\n").map((l) => l.replace(/[*_#>`]/g, "").trim()).find((l) => l !== "") ?? "";
}

/** The last step every title goes through: one clean line of at most 40 characters. */
export function finishTitle(title: string): string {
  const line = firstCleanLine(title);
  return line.length > 40 ? `${line.slice(0, 39)}…` : line;
}

export function titleFromAsk(askText: string, fromBot: boolean): string {
  let text = fromBot ? withoutFromPrefix(askText) : askText;
  if (text.trim() === "") return "Attachment";
  const lines = text.split("\n");
  while (lines.length && (lines[0].trim() === "" || lines[0].trimStart().startsWith(">"))) lines.shift();
  text = lines.join("\n").replace(/[^\S\n]+/g, " ").replace(/ *\n */g, "\n").trim();
  text = text.replace(/^(?:@\S*\s*)+/, "");
  for (let i = 0; i < 4; i++) {
    const next = text.replace(FILLER, "");
    if (next === text) break;
    text = next;
  }
  text = text.split(/[?.!\n]/)[0];
  text = text.split(" ").filter(Boolean).slice(0, 6).join(" ");
  text = text.replace(/[,;:\s]+$/, "");
  text = text.replace(/["“”`]/g, "").replace(/(?<![\p{L}\p{N}])['‘’]|['‘’](?![\p{L}\p{N}])/gu, "");
  const capitals = text.match(/\p{Lu}/gu)?.length ?? 0;
  if (capitals >= 3 && text === text.toUpperCase()) text = text.toLowerCase();
  text = text.trim();
  if (text === "") return "New task";
  return text[0].toUpperCase() + text.slice(1);
}
