import catalogue from "../../../zelko/mcp/tools.json";
import { MEMORY_CHANGE_LINE } from "./accessModel";
import {
  addBlock, BEGIN_MARKER, END_MARKER, type FileCalls, INSTRUCTION_BLOCK, instructionFile, removeBlock, writeInstructionBlock,
} from "./instructionBlock";

const B = INSTRUCTION_BLOCK;
const OLD = `${BEGIN_MARKER}\nold hint\n${END_MARKER}`;

describe("the instruction block in a text", () => {
  it("is seventeen lines between the two markers", () => {
    const lines = B.split("\n");
    expect(lines).toHaveLength(17);
    expect([lines[0], lines[16]]).toEqual([BEGIN_MARKER, END_MARKER]);
  });

  it.each([
    ["a missing or empty file", "", `${B}\n`],
    ["only white space", " \n\n", `${B}\n`],
    ["text without a line feed", "notes", `notes\n\n${B}\n`],
    ["an old block between text", `top\n\n\n${OLD}\n   \nbottom\n\n`, `top\n\n${B}\n\nbottom\n`],
    ["a block alone", OLD, `${B}\n`],
    ["a stray begin marker", `mine\n${BEGIN_MARKER}\nkept`, `mine\n${BEGIN_MARKER}\nkept\n\n${B}\n`],
    ["a stray begin marker above a block", `${BEGIN_MARKER}\nmine\n${OLD}`, `${BEGIN_MARKER}\nmine\n\n${B}\n`],
    ["Windows line endings", `one\r\ntwo\r\n\r\n${OLD}\r\nthree\r\n`, `one\r\ntwo\n\n${B}\n\nthree\n`],
  ])("adding to %s", (_what, text, added) => {
    expect(addBlock(text)).toBe(added);
  });

  it.each([
    ["a file holding only the block", `${OLD}\n`, ""],
    ["text around a block", `top\n\n${OLD}\n\nbottom\n`, "top\n\nbottom\n"],
    ["a file without the begin marker", "plain\n", "plain\n"],
    ["a begin marker without an end marker after it", `${END_MARKER}\n${BEGIN_MARKER}\nmine`, `${END_MARKER}\n${BEGIN_MARKER}\nmine`],
    ["Windows line endings", `one\r\n\r\n${OLD}\r\n\r\ntwo\r\n`, "one\n\ntwo\n"],
  ])("removing from %s", (_what, text, removed) => {
    expect(removeBlock(text)).toBe(removed);
  });

  it("names every tool our MCP server lists and no other, and says that the changing ones only suggest", () => {
    const named = new Set([...B.matchAll(/`([a-z]+(?:_[a-z]+)+)`/g)].map((m) => m[1]));
    expect([...named].sort()).toEqual(catalogue.tools.map((tool) => tool.name).sort());
    for (const gone of ["create_memory", "get_brain_index", "get_entity_profile", "rename_entity", "ignore_file"]) expect(B).not.toContain(gone);
    expect(B).toContain("The changing tools only suggest: nothing changes until I approve it in Tavro's inbox, and an approved rewording keeps the old memory as superseded history.");
    expect(B).not.toMatch(/apply immediately|deletes a memory/);
    expect(MEMORY_CHANGE_LINE).toBe("They only suggest: each change waits for your approval in Tavro's inbox.");
  });
});

describe("writing the block into an app's instruction file", () => {
  const file = instructionFile("claude-code", "/home/u")!;
  const calls = (read: () => Promise<unknown>) => {
    const written: [string, string][] = [];
    const fake: FileCalls = { readFile: read, writeFile: async (p, c) => { written.push([p, c]); } };
    return { fake, written };
  };

  it("names the files of the apps that have one", () => {
    expect(file).toEqual({ appId: "claude-code", path: "/home/u/.claude/CLAUDE.md", label: "CLAUDE.md", appName: "Claude Code" });
    expect(instructionFile("codex", "C:\\Users\\u")?.path).toBe("C:\\Users\\u/.codex/AGENTS.md");
    expect(instructionFile("grok", "/h")?.label).toBe("AGENTS.md");
    expect([instructionFile("cursor", "/h"), instructionFile("claude-code", null)]).toEqual([null, null]);
  });

  it.each(["No such file or directory (os error 2)", "path not found", "not a file"])("adds to a file that is absent: %s", async (reason) => {
    const { fake, written } = calls(async () => { throw new Error(reason); });
    await writeInstructionBlock(file, "add", fake);
    expect(written).toEqual([["/home/u/.claude/CLAUDE.md", `${B}\n`]]);
  });

  it("writes nothing into a file it could not read for another reason", async () => {
    const { fake, written } = calls(async () => { throw new Error("Permission denied (os error 13)"); });
    await expect(writeInstructionBlock(file, "add", fake)).rejects.toThrow("Could not read CLAUDE.md safely, so nothing was changed.");
    expect(written).toEqual([]);
  });

  it("removes from an existing file, skips an empty one and rewrites one without a block", async () => {
    const existing = calls(async () => ({ content: `mine\n\n${OLD}\n` }));
    await writeInstructionBlock(file, "remove", existing.fake);
    expect(existing.written).toEqual([[file.path, "mine\n"]]);
    const empty = calls(async () => ({ content: "" }));
    await writeInstructionBlock(file, "remove", empty.fake);
    expect(empty.written).toEqual([]);
    const plain = calls(async () => ({ content: "plain" }));
    await writeInstructionBlock(file, "remove", plain.fake);
    expect(plain.written).toEqual([[file.path, "plain"]]);
  });

  it("hands on a failed write with the system's text", async () => {
    const fake: FileCalls = { readFile: async () => { throw new Error("os error 2"); }, writeFile: async () => { throw new Error("No such file or directory"); } };
    await expect(writeInstructionBlock(file, "add", fake)).rejects.toThrow("No such file or directory");
  });
});
