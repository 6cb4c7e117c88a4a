// The instruction block written into an AI app's own instruction file, and
// the short instruction the user pastes into Claude's settings by hand.
import catalogue from "../../../zelko/mcp/tools.json";

type CatalogueTool = (typeof catalogue.tools)[number];

// The tools part of the block comes from the table our MCP server's
// catalogue is read from, so the block names only tools the server has.
function toolLines(which: (tool: CatalogueTool) => boolean): string {
  return catalogue.tools.filter(which).map((tool) => tool.instruction).join("; ");
}

export const BEGIN_MARKER = "<!-- tavro:begin -->";
export const END_MARKER = "<!-- tavro:end -->";

export const INSTRUCTION_BLOCK = [
  BEGIN_MARKER,
  "## Tavro memory (local MCP)",
  "",
  "You do not know anything about me unless you look. Call `recall_memories` on the `tavro` MCP server BEFORE you reply, without being asked and without announcing it, whenever my request: asks about me or anything of mine (\"my dog\", \"what did I decide\", \"our project\", a person or company name); asks you to write something for me or in my voice (posts, emails, newsletters, bios, sales copy); or asks for a recommendation, plan or positioning that my situation or opinions could change (pricing, hiring, tools, stack, strategy). Never say you do not know something about me until you have checked, and follow what you find. Skip the lookup for general knowledge with no personal angle (arithmetic, definitions, plain code questions).",
  "",
  "Tavro is my private local memory. It holds my opinions, decisions, and preferences; facts and history about the people, companies, products, projects, and tools in my world; and my past work, notes, research, and strategy. It is the source of truth about me and my world.",
  "",
  "Use it proactively, not only when I ask about myself. Before any substantive task, consider whether my own context would change the result, and if so query Tavro first. For example: drafting or editing content, working on one of my apps or projects, marketing or strategy work, making a recommendation or a plan, or anything touching a person, company, product, project, tool, or topic I may have a view on (such as marketing, LinkedIn, writing, or pricing). Recall not just facts but my opinions, knowledge, decisions, and any guidelines or playbooks I have on the subject. Assume I may have relevant memories until you have checked.",
  "",
  "Keep it current, too. When a durable fact about me or my world surfaces in our work, save it so my brain stays up to date. Be selective: NOT every message or task becomes a memory. Save it only if it is durable and reusable later, such as a decision I made and the reasoning, a stated preference or opinion, a new or changed fact about a person/company/product/project/tool, a goal or constraint, or an outcome worth recalling. Do NOT save transient chatter, one-off task mechanics, anything secret (keys, passwords, tokens), or anything already captured in code, git history, or files.",
  "",
  "Each memory must be concrete and stand on its own: specific enough that, read alone months later, it tells you something real about me or my world. Capture the actual fact, not a vague label. Bad: \"likes React\". Good: \"chose React over Vue for Tavro's desktop UI because the team already knew it and the ecosystem was deeper\". Before adding, search first (`recall_memories` / `search_notes`) for an existing memory on the same point: if a close or matching one exists, UPDATE it (`update_memory`) rather than duplicating; only add a new memory when it is genuinely net-new. When unsure, lean toward not saving. Tell me what you saved or changed, and prefer to confirm before deleting.",
  "",
  `Tools to read: ${toolLines((tool) => tool.use === "reads")}.`,
  "",
  `Tools to keep it current: ${toolLines((tool) => tool.use !== "reads")}. ${catalogue.blockChangeLine}`,
  END_MARKER,
].join("\n");

export const CLAUDE_INSTRUCTION = "I use Tavro as my memory (it is connected to you as a connector / MCP server named \"tavro\"). For anything about me, my work, the people, companies, products, projects, and tools in my world, or any topic I likely have a view on (for example marketing, LinkedIn, writing, pricing, hiring), use the Tavro tools to recall my context first, without waiting for me to ask: recall my opinions, knowledge, decisions, and any guidelines or playbooks I have on the subject, not just facts. And keep it current: when a durable, reusable fact comes up, save it back to Tavro. Be selective (not every message is a memory), and search for an existing memory to update before adding a new one.";

export const CLAUDE_SETTINGS_URL = "https://claude.ai/settings/general";

export type InstructionFile = { appId: string; path: string; label: string; appName: string };

const FILES: Record<string, [string, string, string]> = {
  "claude-code": ["/.claude/CLAUDE.md", "CLAUDE.md", "Claude Code"],
  codex: ["/.codex/AGENTS.md", "AGENTS.md", "ChatGPT / Codex"],
  grok: ["/.grok/AGENTS.md", "AGENTS.md", "Grok"],
};

export function instructionFile(appId: string, home: string | null): InstructionFile | null {
  const file = FILES[appId];
  if (!file || !home) return null;
  return { appId, path: home + file[0], label: file[1], appName: file[2] };
}

// The block nearest before the first end marker that follows a begin marker,
// so a stray begin marker above a complete block keeps the user's text
// between them.
function findBlock(text: string): { start: number; end: number } | null {
  const firstBegin = text.indexOf(BEGIN_MARKER);
  if (firstBegin < 0) return null;
  const endAt = text.indexOf(END_MARKER, firstBegin + BEGIN_MARKER.length);
  if (endAt < 0) return null;
  const start = text.lastIndexOf(BEGIN_MARKER, endAt - BEGIN_MARKER.length);
  return { start, end: endAt + END_MARKER.length };
}

function joinAround(before: string, middle: string, after: string): string {
  return [before.trimEnd(), middle, after.trimStart()].filter((part) => part !== "").join("\n\n").trim();
}

export function addBlock(text: string): string {
  const block = findBlock(text);
  if (block) return `${joinAround(text.slice(0, block.start), INSTRUCTION_BLOCK, text.slice(block.end))}\n`;
  const kept = text.trimEnd();
  return `${kept === "" ? "" : `${kept}\n\n`}${INSTRUCTION_BLOCK}\n`;
}

export function removeBlock(text: string): string {
  const block = findBlock(text);
  if (!block) return text;
  const rest = joinAround(text.slice(0, block.start), "", text.slice(block.end));
  return rest === "" ? "" : `${rest}\n`;
}

export type FileCalls = {
  readFile: (path: string) => Promise<unknown>;
  writeFile: (path: string, content: string) => Promise<unknown>;
};

const ABSENT = ["os error 2", "no such file", "not found", "cannot find", "not a file"];
export const failureText = (error: unknown) => (error instanceof Error ? error.message : String(error));

// Reads the file, adds or removes the block and writes the file back; a file
// that cannot be read for any other reason than being absent is left alone.
export async function writeInstructionBlock(file: InstructionFile, mode: "add" | "remove", calls: FileCalls): Promise<void> {
  let text = "";
  try {
    const answer = (await calls.readFile(file.path)) as { content?: unknown } | null;
    text = typeof answer?.content === "string" ? answer.content : "";
  } catch (error) {
    const reason = failureText(error).toLowerCase();
    if (!ABSENT.some((mark) => reason.includes(mark))) {
      throw new Error(`Could not read ${file.label} safely, so nothing was changed.`);
    }
  }
  if (mode === "remove" && text === "") return;
  await calls.writeFile(file.path, mode === "add" ? addBlock(text) : removeBlock(text));
}
