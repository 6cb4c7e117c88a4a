import { insertAt, mentionAt, mentionBots, mentionThreads, takeBot, takeThread } from "./mentions";

const thread = (bot_id: string, run: string) => ({ bot_id, run, title: `${bot_id} ${run}`, bot_name: bot_id, own: false });

describe("typing @", () => {
  it.each([
    ["at the start", "@ma", 3, { start: 0, query: "ma" }],
    ["after a blank", "ask @Max", 8, { start: 4, query: "Max" }],
    ["a bare @", "hi @", 4, { start: 3, query: "" }],
    ["inside a word", "mail@host", 9, null],
    ["with a blank after the query", "@ma then", 8, null],
    ["the caret before the @", "hi @ma", 2, null],
    ["a second @ in the query", "@a@b", 4, null],
  ])("%s", (_, text, caret, found) => expect(mentionAt(text, caret)).toEqual(found));

  it("offers the other bots whose names without blanks contain the query, at most six", () => {
    const bots = [{ id: "me", name: "Mara" }, { id: "a", name: "Max Power" }, { id: "b", name: "Ann" }, { id: "c", name: "Big Mama" },
      ...["d", "e", "f", "g", "h"].map((id) => ({ id, name: `Ma ${id}` }))];
    expect(mentionBots(bots, "me", "ma").map((b) => b.id)).toEqual(["a", "c", "d", "e", "f", "g"]);
    expect(mentionBots(bots, "me", "xpo").map((b) => b.id)).toEqual(["a"]);
  });

  it("leaves out the thread being written in and threads already brought in", () => {
    const found = [thread("ada", "r1"), thread("ada", "r2"), thread("max", "r1")];
    expect(mentionThreads(found, "ada", "r1", [thread("max", "r1")])).toEqual([thread("ada", "r2")]);
  });

  it("taking a bot puts its name without blanks in place of the query", () => {
    expect(takeBot("ask @ma now", 7, { start: 4, query: "ma" }, { id: "a", name: "Max Power" })).toEqual({ text: "ask @MaxPower  now", caret: 14 });
  });

  it("taking a thread drops the query, adds the thread once and keeps the last three", () => {
    const list = [thread("a", "1"), thread("b", "1"), thread("c", "1")];
    const taken = takeThread("see @th", 7, { start: 4, query: "th" }, list, thread("d", "1"));
    expect(taken.text).toBe("see ");
    expect(taken.threads.map((t) => t.bot_id)).toEqual(["b", "c", "d"]);
    expect(takeThread("@x", 2, { start: 0, query: "x" }, list, thread("a", "1")).threads).toBe(list);
  });

  it.each([
    ["", 0, "@", 1],
    ["hello", 5, "hello @", 7],
    ["hello ", 6, "hello @", 7],
    ["ab", 1, "a @b", 3],
  ])("the @ tool in %j at %i", (text, caret, out, at) => expect(insertAt(text, caret)).toEqual({ text: out, caret: at }));
});
