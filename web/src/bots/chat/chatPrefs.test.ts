import { OPEN_KEPT, outputsByThread, quickAnswers, replyOpened, setReplyOpened, splitReply } from "./chatPrefs";

beforeEach(() => localStorage.clear());

describe("opened replies", () => {
  it("keeps the newest 400 opened replies, and reads unreadable storage as none", () => {
    for (let id = 1; id <= OPEN_KEPT + 1; id++) setReplyOpened(id, true);
    expect(replyOpened(1)).toBeUndefined();
    expect(replyOpened(2)).toBe(true);
    expect(replyOpened(OPEN_KEPT + 1)).toBe(true);
    localStorage.setItem("tavro.briefOpen", "{not json");
    expect(replyOpened(2)).toBeUndefined();
  });
});

describe("the reply split", () => {
  it.each([
    ["Done.[[details]]Long log", "Done.", "Long log"],
    ["One [[details]] two [[ Details ]]\tthree", "One two", "three"],
    ["[[title: Venues]] Found three.", null, "Found three."],
    ["Still writing [[deta", null, "Still writing "],
    ["Plain reply", null, "Plain reply"],
    ["[[details]] only details", null, "only details"],
  ])("%j", (text, brief, details) => {
    expect(splitReply(text)).toEqual({ brief, details });
  });
});

describe("quick answers", () => {
  const short = ["Yes", "No"];
  it.each([
    [{ options: short }, true],
    [{ options: short, status: "pending" }, true],
    [{ options: short, status: "replied" }, false],
    [{ options: short, mode: "multi" }, false],
    [{ options: short, mode: "many" }, false],
    [{ options: ["a", "b", "c", "d", "e"] }, false],
    [{ options: ["x".repeat(28)] }, true],
    [{ options: ["x".repeat(29)] }, false],
    [{ options: [] }, false],
  ])("%j -> %s", (card, quick) => {
    expect(quickAnswers(card)).toBe(quick);
  });
});

it("pending outputs go to the thread of their message or run, and lost ones are dropped", () => {
  const messages = [
    { id: 1, role: "user", run_id: "r1" },
    { id: 2, role: "bot", run_id: "r1" },
    { id: 3, role: "bot", run_id: "r2" },
  ];
  const key = (m: { run_id?: string | null }) => (m.run_id === "r2" ? "t2" : "t1");
  const map = outputsByThread({
    emails: [{ message_id: 3 }, { message_id: 99 }],
    content: [{ run_id: "r1" }],
    files: [{ run_id: "r1", files: [], other: [] }, { run_id: "r2", files: ["a.md"] }],
    code: [{ run_id: "r1", ahead: 2 }, { run_id: "gone", ahead: 1 }],
  }, messages, key);
  expect(map.get("t1")).toEqual({ emails: [], content: [{ run_id: "r1" }], files: [], code: [{ run_id: "r1", ahead: 2 }] });
  expect(map.get("t2")).toEqual({ emails: [{ message_id: 3 }], content: [], files: [{ run_id: "r2", files: ["a.md"] }], code: [] });
});
