import { resetPage } from "../testing/desktopShell";
import { loadApiInPlainBrowser, loadApiInShell } from "./apiTesting";
import { PLUGIN_COMMANDS } from "./desktopPlugins";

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

  it("send the chat body with only the members given, and turn a rejection into an answer", async () => {
    let reject = false;
    const { api, invoke } = await loadApiInShell(() => {
      if (reject) throw new Error("socket closed");
      return { ok: true, reply: "hello" };
    });
    expect(await api.supportChat({ message: "hi", chatId: "", email: "me@example.com" })).toEqual({ ok: true, reply: "hello" });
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
    ["a success status", { status: 204, body: "" }, { ok: true }],
    ["an error with a reason", { status: 400, body: '{"error":"Message is empty."}' }, { ok: false, error: "Message is empty." }],
    ["an error without one", { status: 502, body: "<html>" }, { ok: false, error: "Send failed (502)." }],
    ["a server error page", { status: 500, body: "<!doctype html><h1>Internal Server Error</h1>" }, { ok: false, error: "Send failed (500)." }],
    ["a refusal with a JSON error", { status: 413, body: '{"ok":false,"error":"shot.png is over 5 MB."}' }, { ok: false, error: "shot.png is over 5 MB." }],
  ])("submitSupport reads %s", async (_case, response, expected) => {
    vi.stubEnv("VITE_TAVRO_TEAM_SERVER", "https://team.example/");
    const { api, invoke } = await loadApiInShell(() => response);
    expect(await api.submitSupport({ email: "a@example.com", message: "hi" })).toEqual(expected);
    expect(invoke).toHaveBeenCalledWith(PLUGIN_COMMANDS.httpFetch, {
      url: "https://team.example/v1/support",
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ email: "a@example.com", requestType: "question", message: "hi", appVersion: "", platform: "" }),
    });
  });

  it("submitSupport reports a server it cannot reach", async () => {
    const { api } = await loadApiInShell(() => {
      throw new Error("");
    });
    expect(await api.submitSupport({ email: "a", message: "b" })).toEqual({ ok: false, error: "Could not reach support right now." });
  });
});
