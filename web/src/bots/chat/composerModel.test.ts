import { autoTooltip, boxKey, enterOutcome, historyOf, localPick, messageText, readDraft, recall, writeDraft } from "./composerModel";

beforeEach(() => localStorage.clear());

describe("Enter", () => {
  const key = (k: Partial<{ shift: boolean; mod: boolean; composing: boolean }> = {}) => ({ shift: false, mod: false, composing: false, ...k });
  it.each([
    ["idle, with text", key(), false, true, "queue", { act: "send", mode: null }],
    ["idle, Shift", key({ shift: true }), false, true, "queue", { act: "newline", mode: null }],
    ["composing", key({ composing: true }), false, true, "queue", { act: "newline", mode: null }],
    ["running, empty box", key(), true, false, "queue", { act: "nothing", mode: null }],
    ["running, queue mode", key(), true, true, "queue", { act: "send", mode: "queue" }],
    ["running, queue mode, Ctrl", key({ mod: true }), true, true, "queue", { act: "send", mode: "steer" }],
    ["running, steer mode", key(), true, true, "steer", { act: "send", mode: "steer" }],
    ["running, steer mode, Ctrl", key({ mod: true }), true, true, "steer", { act: "send", mode: "queue" }],
  ] as const)("%s", (_what, k, running, content, mode, outcome) => {
    expect(enterOutcome(k, running, content, mode, false)).toEqual(outcome);
  });

  it("does nothing while the mention list is open", () => {
    expect(enterOutcome({ shift: false, mod: false, composing: false }, false, true, "queue", true).act).toBe("nothing");
  });
});

describe("history recall", () => {
  const history = ["first", "second", "third"];
  it("steps back from the newest, forward again, and empties past the newest", () => {
    const steps: [string, "ArrowUp" | "ArrowDown", number, string | null][] = [];
    let index = -1;
    let text = "";
    for (const k of ["ArrowUp", "ArrowUp", "ArrowUp", "ArrowUp", "ArrowDown", "ArrowDown", "ArrowDown"] as const) {
      const r = recall(k, history, index, text, false);
      index = r.index;
      if (r.text !== null) text = r.text;
      steps.push([k, k, index, text]);
    }
    expect(steps.map((s) => s[3])).toEqual(["third", "second", "first", "first", "second", "third", ""]);
    expect(index).toBe(-1);
  });

  it.each([
    ["text in the box", "draft", false],
    ["an attached file", "", true],
  ])("ArrowUp with %s moves the caret instead", (_what, text, files) => {
    expect(recall("ArrowUp", history, -1, text, files)).toEqual({ index: -1, text: null });
  });

  it("an edited entry ends browsing", () => {
    expect(recall("ArrowUp", history, 0, "third, edited", false)).toEqual({ index: -1, text: null });
  });

  it("takes the user's own texts, without another bot's, blanks or repeats", () => {
    const messages = [
      { role: "user", text: "a" }, { role: "user", text: "a" }, { role: "bot", text: "x" },
      { role: "user", text: "  " }, { role: "user", text: "from", data: { from_bot: { id: "b" } } }, { role: "user", text: "b" },
    ];
    expect(historyOf(messages)).toEqual(["a", "b"]);
  });
});

describe("unsent texts", () => {
  it("are kept per bot and thread, and a blank text leaves no entry", () => {
    writeDraft(boxKey("ada", null), "main text");
    writeDraft(boxKey("ada", "r1"), "thread text");
    expect(readDraft("ada:main")).toBe("main text");
    expect(readDraft("ada:r1")).toBe("thread text");
    writeDraft("ada:r1", "   ");
    expect(JSON.parse(localStorage.getItem("tavro.drafts")!)).toEqual({ "ada:main": "main text" });
  });

  it("cut at 20,000 characters, and unreadable storage reads as none", () => {
    writeDraft("k", "x".repeat(20_005));
    expect(readDraft("k")).toHaveLength(20_000);
    localStorage.setItem("tavro.drafts", "[broken");
    expect(readDraft("k")).toBe("");
  });
});

it("sends quotes as quoted blocks before the typed text", () => {
  expect(messageText(["one\ntwo", "three"], "  my words ")).toBe("> one\n> two\n\n> three\n\nmy words");
  expect(messageText([], "   ")).toBe("");
});

describe("the model on this computer that the busy strip offers", () => {
  // Shaped as the model settings view answers: a catalogue provider, then own servers.
  const cloud = { id: "nebius", own: false, allowed: true, models: [{ id: "qwen3-235b", label: "Qwen3 235B", allowed: true, recommended: true }] };
  const ollama = (over: object = {}) => ({
    id: "srv-ollama", name: "Ollama", own: true, here: true, local: false, allowed: true,
    models: [
      { id: "llama3:8b", label: "llama3:8b", allowed: true, recommended: false },
      { id: "qwen3:8b", label: "Qwen3 8B", allowed: true, recommended: true },
    ],
    ...over,
  });
  const lan = { id: "srv-lan", name: "192.168.1.9:11434", own: true, here: false, local: true, allowed: true, models: [{ id: "big", label: "Big", allowed: true, recommended: true }] };
  const view = (mode: string, preset: string | null, providers: object[]) => ({ settings: { mode, preset, model: null }, providers, groups: [] });
  it.each([
    ["a busy cloud model with Ollama here: its recommended model", view("open_model", "nebius", [cloud, ollama()]), { provider: "srv-ollama", model: "qwen3:8b", label: "Qwen3 8B" }],
    ["the recommended one is not allowed: the first allowed", view("open_model", "nebius", [cloud, ollama({ models: [
      { id: "a", label: "A", allowed: true, recommended: false }, { id: "b", label: "B", allowed: false, recommended: true }] })]), { provider: "srv-ollama", model: "a", label: "A" }],
    ["the bot already runs here", view("open_model", "srv-ollama", [cloud, ollama()]), null],
    ["the bot runs on a subscription, not an open model", view("claude_code", null, [cloud, ollama()]), null],
    ["a server on the local network is not this computer", view("open_model", "nebius", [cloud, lan]), null],
    ["the team's rules refuse own servers", view("open_model", "nebius", [cloud, ollama({ allowed: false })]), null],
    ["the server here has no models", view("open_model", "nebius", [cloud, ollama({ models: [] })]), null],
    ["no model info", null, null],
  ])("%s", (_what, info, pick) => {
    expect(localPick(info as never)).toEqual(pick);
  });
});

describe("the Auto switch's tooltip", () => {
  it.each([
    ["main chat, on", false, true, false, true, "Ada's default for new threads: acts without asking you first. Open a thread to change it there only."],
    ["main chat, off", false, false, false, false, "Ada's default for new threads: asks before acting. Open a thread to change it there only."],
    ["thread with its own value, bot default on", true, false, true, true, "Only for this thread: asks before acting. New threads use Ada's default (on)."],
    ["thread with its own value, bot default off", true, true, true, false, "Only for this thread: acts without asking you first. New threads use Ada's default (off)."],
    ["thread following the bot", true, true, false, true, "Only for this thread: acts without asking you first. Follows Ada's default until you switch it here."],
  ])("%s", (_what, inThread, on, own, botDefault, tip) => {
    expect(autoTooltip("Ada", inThread, on, own, botDefault)).toBe(tip);
  });
});

describe("the message sent with quotes", () => {
  it("sends the quote blocks and the typed text joined by blank lines, dropping empty quotes", () => {
    expect(messageText(["first\npart", "  ", "second"], "  my question  ")).toBe("> first\n> part\n\n> second\n\nmy question");
    expect(messageText(["only a quote"], "   ")).toBe("> only a quote");
  });
});
