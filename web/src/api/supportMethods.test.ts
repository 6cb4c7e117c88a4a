import { resetPage } from "../testing/desktopShell";
import { loadApiInPlainBrowser, loadApiInShell } from "./apiTesting";

afterEach(resetPage);

describe("support methods", () => {
  it("answer without the desktop program", async () => {
    const { api } = await loadApiInPlainBrowser();
    expect(await api.supportChatStatus()).toEqual({ ok: false, enabled: false });
    expect(await api.supportChat({ message: "hi" })).toEqual({ ok: false, code: "unavailable" });
    expect(await api.submitSupport({ email: "a@example.com", message: "hi" })).toEqual({
      ok: false,
      unavailable: true,
      error: "Contact support from the Tavro desktop app.",
    });
  });

  const REPLY = { ok: true, reply: "hello", chatId: "c1", status: "open", needsEmail: false, sources: [], escalated: false };

  it("send the chat body with only the members given, and turn a rejection into an answer", async () => {
    let reject = false;
    const { api, invoke } = await loadApiInShell((name) => {
      if (reject) throw new Error("socket closed");
      return name === "support_chat_escalate" ? { ok: true, reply: "A person will write back.", chatId: "c1", status: "escalated" } : REPLY;
    });
    expect(await api.supportChat({ message: "hi", chatId: "", email: "me@example.com" })).toEqual(REPLY);
    expect(invoke).toHaveBeenLastCalledWith("support_chat", {
      body: { message: "hi", appVersion: "", platform: "", email: "me@example.com" },
    });
    await api.supportChatEscalate({ chatId: "c1" });
    expect(invoke).toHaveBeenLastCalledWith("support_chat_escalate", {
      body: { chatId: "c1", note: "", appVersion: "", platform: "" },
    });
    reject = true;
    expect(await api.supportChatEscalate({ chatId: "c1" })).toEqual({ ok: false, code: "unreachable", error: "socket closed" });
    expect(await api.supportChatStatus()).toEqual({ ok: false, enabled: false });
  });

  it.each<[string, unknown, unknown]>([
    ["a message the team server took", { ok: true, id: "r1" }, { ok: true }],
    ["no team server set up", { ok: false, error: "No team server is set up. Add its address in the settings, then sign in." },
      { ok: false, error: "No team server is set up. Add its address in the settings, then sign in." }],
    ["a refusal of the team server", { ok: false, error: "shot.png is over 5 MB." }, { ok: false, error: "shot.png is over 5 MB." }],
    ["our server still starting", { ok: false, code: "unavailable", error: "Tavro is still starting up. Try again in a moment." },
      { ok: false, error: "Tavro is still starting up. Try again in a moment." }],
    ["a failure without a sentence", { ok: false, code: "unreachable", error: "" }, { ok: false, error: "Could not reach support right now." }],
  ])("submitSupport goes through our server and reads %s", async (_case, answer, expected) => {
    const { api, invoke } = await loadApiInShell(() => answer);
    const image = { name: "shot.png", type: "image/png", data: "iVBORw0KGgo=" };
    expect(await api.submitSupport({ email: "a@example.com", message: "hi", images: [image] })).toEqual(expected);
    expect(invoke).toHaveBeenCalledWith("support_submit", {
      body: { email: "a@example.com", requestType: "question", message: "hi", appVersion: "", platform: "", images: [image] },
    });
  });

  it("submitSupport reports a server it cannot reach", async () => {
    const { api } = await loadApiInShell(() => {
      throw new Error("");
    });
    expect(await api.submitSupport({ email: "a", message: "b" })).toEqual({ ok: false, error: "Could not reach support right now." });
  });
});
