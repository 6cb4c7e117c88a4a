import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../api", () => ({ api: { sttToken: vi.fn() } }));
const { api } = await import("../../api");
const sttToken = api.sttToken as unknown as ReturnType<typeof vi.fn>;
const { clearDictationToken, getSpeechToken } = await import("./speechToken");

beforeEach(() => {
  sttToken.mockReset();
  clearDictationToken();
});
afterEach(() => vi.restoreAllMocks());

describe("the speech token", () => {
  it.each([
    ["a rejected call", () => sttToken.mockRejectedValue(new Error("bridge")), "unavailable", "Voice is unavailable right now. Try again in a moment."],
    [
      "the server down",
      () => sttToken.mockResolvedValue({ ok: false, unavailable: true, error: "Tavro is still starting up. Try again in a moment." }),
      "unavailable",
      "Voice is unavailable right now. Try again in a moment.",
    ],
    ["a server failure text", () => sttToken.mockResolvedValue({ ok: false, error: "quota used up" }), "unavailable", "quota used up"],
    ["an answer without a token", () => sttToken.mockResolvedValue({ ok: true }), "unavailable", "Voice is unavailable right now. Try again in a moment."],
    ["signed out", () => sttToken.mockResolvedValue({ ok: false, signedIn: false }), "sign_in_required", "Sign in to use voice."],
    [
      "the sign-in code with a text",
      () => sttToken.mockResolvedValue({ ok: false, code: "sign_in_required", error: "Please sign in." }),
      "sign_in_required",
      "Please sign in.",
    ],
  ])("fails for %s with its code and message", async (_case, arrange, code, message) => {
    arrange();
    await expect(getSpeechToken()).rejects.toMatchObject({ code, message });
  });

  it("shares one request among callers and caches the token while enough life is left", async () => {
    let answer!: (value: unknown) => void;
    sttToken.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    const first = getSpeechToken();
    const second = getSpeechToken();
    answer({ ok: true, token: "t1", expiresIn: 300 });
    expect(await first).toBe("t1");
    expect(await second).toBe("t1");
    expect(sttToken).toHaveBeenCalledTimes(1);

    const now = Date.now();
    vi.spyOn(Date, "now").mockReturnValue(now + 179_000);
    expect(await getSpeechToken()).toBe("t1");
    sttToken.mockResolvedValueOnce({ ok: true, token: "t2", expiresIn: 300 });
    vi.spyOn(Date, "now").mockReturnValue(now + 180_000);
    expect(await getSpeechToken()).toBe("t2");
  });

  it.each([[0], [undefined]])("keeps a token answered with expiresIn %s for 600 seconds", async (expiresIn) => {
    const now = Date.now();
    vi.spyOn(Date, "now").mockReturnValue(now);
    sttToken.mockResolvedValueOnce({ ok: true, token: "t", expiresIn }).mockResolvedValue({ ok: true, token: "new" });
    await getSpeechToken();
    vi.spyOn(Date, "now").mockReturnValue(now + 479_000);
    expect(await getSpeechToken()).toBe("t");
    vi.spyOn(Date, "now").mockReturnValue(now + 480_000);
    expect(await getSpeechToken()).toBe("new");
  });

  it("forgets the cached token after a failed refresh and asks anew when forced", async () => {
    sttToken.mockResolvedValueOnce({ ok: true, token: "t" }).mockResolvedValueOnce({ ok: false, error: "nope" });
    await getSpeechToken();
    await expect(getSpeechToken(true)).rejects.toMatchObject({ message: "nope" });
    sttToken.mockResolvedValueOnce({ ok: true, token: "again" });
    expect(await getSpeechToken()).toBe("again");
  });
});
