// A thread's title, made from its first message: greetings and fillers
// dropped, the first sentence's first six words, capitalised.
const FILLERS = [
  "i want you to",
  "i'd like you to",
  "can you",
  "could you",
  "would you",
  "tell me",
  "let me know",
  "hey",
  "hi",
  "hello",
  "urm",
  "um",
  "uh",
  "ok",
  "okay",
  "so",
  "well",
  "btw",
  "also",
  "please",
  "just",
];
const FILLER = new RegExp(
  `^(?:${FILLERS.map((f) => f.replace(/[.*+?^${}()|[\]\\']/g, "\\$&")).join("|")})\\b[,\\s]*`,
  "i",
);

export function threadTitle(text) {
  let rest = String(text ?? "").replace(/^From [^:]{0,60}:\s*/, "");
  if (rest.trim() === "") return "Attachment";
  const lines = rest.split("\n");
  while (lines.length && (lines[0].trim() === "" || lines[0].trimStart().startsWith(">"))) lines.shift();
  rest = lines
    .join("\n")
    .replace(/[ \t]+/g, " ")
    .trim()
    .replace(/^(?:@\S+\s*)+/, "");
  for (let i = 0; i < 4; i += 1) rest = rest.replace(FILLER, "");
  rest = rest.split(/[?.!\n]/)[0];
  rest = rest
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 6)
    .join(" ")
    .replace(/[,;:\s]+$/, "");
  rest = rest.replace(/["“”`]/g, "").replace(/(^|[^\p{L}\p{N}])'|'(?![\p{L}\p{N}])/gu, "$1");
  if (rest.length >= 3 && /^[^a-z]*$/.test(rest) && /[A-Z]{3}/.test(rest)) rest = rest.toLowerCase();
  rest = rest.charAt(0).toUpperCase() + rest.slice(1);
  const line = (rest.split("\n").find((l) => l.trim()) ?? "").replace(/[*_#>`]/g, "").trim();
  if (line === "") return "New task";
  return line.length > 40 ? `${line.slice(0, 39)}…` : line;
}
