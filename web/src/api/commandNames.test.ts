import { COMMANDS, isCommandName } from "./commandNames";

describe("command names", () => {
  it("knows every command of the native table and nothing else", () => {
    expect(COMMANDS).toHaveLength(287);
    expect(isCommandName("memory_stats")).toBe(true);
    expect(isCommandName("Memory_stats")).toBe(false);
    expect(isCommandName("memory_stats ")).toBe(false);
  });
});
