import {
  PKCE_KEY, pkceChallenge, readGoogleCallback, readPkceRecord, startGoogleSignIn, toBase64Url,
} from "./googleSignIn";

const START = Date.UTC(2026, 0, 5, 9, 0, 0);
const MINUTE = 60_000;
const REDIRECT = "https://site.example/auth/callback";

function keep(record: unknown) {
  localStorage.setItem(PKCE_KEY, typeof record === "string" ? record : JSON.stringify(record));
}

const attempt = (fields: Record<string, unknown> = {}) => ({
  version: 1, codeVerifier: "verifier-v", state: "s", createdAt: START, ...fields,
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(START);
  vi.stubEnv("VITE_TAVRO_PUBLIC_SITE", "https://site.example");
  vi.stubEnv("VITE_TAVRO_GOOGLE_AUTH_DOMAIN", "login.example");
  vi.stubEnv("VITE_TAVRO_GOOGLE_CLIENT_ID", "abcdefghijklmnopqrstuvwxyz012345");
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllEnvs();
  localStorage.clear();
});

describe("the callback check", () => {
  it("takes a callback of this attempt within ten minutes, once", () => {
    keep(attempt());
    vi.setSystemTime(START + 9 * MINUTE);
    expect(readGoogleCallback("tavroai://auth/callback?code=c&state=s")).toEqual({
      code: "c", codeVerifier: "verifier-v", redirectUri: REDIRECT,
    });
    expect(localStorage.getItem(PKCE_KEY)).toBeNull();
    // The same link again, as the event delivers it after the take command did.
    expect(() => readGoogleCallback("tavroai://auth/callback?code=c&state=s")).toThrow("Google sign in expired. Try again.");
  });

  it.each([
    ["eleven minutes after the start", "tavroai://auth/callback?code=c&state=s", attempt(), 11, "Google sign in expired. Try again."],
    ["another attempt's state", "tavroai://auth/callback?code=c&state=t", attempt(), 1, "Google sign in expired. Try again."],
    ["no state at all", "tavroai://auth/callback?code=c", attempt(), 1, "Google sign in expired. Try again."],
    ["no attempt kept", "tavroai://auth/callback?code=c&state=s", null, 1, "Google sign in expired. Try again."],
    ["a record of another version", "tavroai://auth/callback?code=c&state=s", attempt({ version: 2 }), 1, "Google sign in expired. Try again."],
    ["a refusal without description", "tavroai://auth/callback?error=access_denied&state=s", attempt(), 1, "Google sign in was cancelled."],
    ["a refusal with description", "tavroai://auth/callback?error=x&error_description=No%20access&state=s", attempt(), 1, "No access"],
    ["no code", "tavroai://auth/callback?state=s", attempt(), 1, "Google did not return an authorization code."],
    ["another host", "tavroai://login/callback?code=c&state=s", attempt(), 1, "Invalid Google callback."],
    ["another path", "tavroai://auth/done?code=c&state=s", attempt(), 1, "Invalid Google callback."],
    ["a path below it", "tavroai://auth/callback/x?code=c&state=s", attempt(), 1, "Invalid Google callback."],
    ["another scheme", "tavro://auth/callback?code=c&state=s", attempt(), 1, "Invalid Google callback."],
    ["no address", "not a link", attempt(), 1, "Invalid Google callback."],
  ])("refuses %s", (_case, url, record, minutes, text) => {
    if (record) keep(record);
    vi.setSystemTime(START + (minutes as number) * MINUTE);
    expect(() => readGoogleCallback(url)).toThrow(text as string);
  });

  it.each([
    ["text that is not JSON", "{version"],
    ["null", "null"],
    ["an empty verifier", attempt({ codeVerifier: "" })],
    ["an empty state", attempt({ state: "" })],
    ["no start time", attempt({ createdAt: undefined })],
  ])("counts a record with %s as missing", (_case, record) => {
    keep(record);
    expect(readPkceRecord()).toBeNull();
  });
});

describe("starting a Google sign-in", () => {
  it("keeps a fresh verifier and state and opens the provider's page with the challenge", async () => {
    const open = vi.fn(async (_url: string) => {});
    await startGoogleSignIn(open);
    const record = readPkceRecord()!;
    expect(record.codeVerifier).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(record.state).toMatch(/^[A-Za-z0-9_-]{32}$/);
    expect(record.createdAt).toBe(START);

    const url = new URL(open.mock.calls[0][0]);
    expect(url.origin + url.pathname).toBe("https://login.example/authorize");
    expect([...url.searchParams.keys()]).toEqual([
      "client_id", "response_type", "redirect_uri", "scope", "code_challenge", "code_challenge_method", "state",
      "connection", "prompt",
    ]);
    expect(Object.fromEntries(url.searchParams)).toMatchObject({
      redirect_uri: REDIRECT, scope: "openid profile email", code_challenge_method: "S256",
      state: record.state, connection: "google-oauth2", prompt: "select_account",
      code_challenge: await pkceChallenge(record.codeVerifier),
    });

    await startGoogleSignIn(open);
    expect(readPkceRecord()!.state).not.toBe(record.state);
  });

  it("fails with the opener's failure, and refuses to start without a provider", async () => {
    await expect(startGoogleSignIn(async () => { throw new Error("no browser"); })).rejects.toThrow("no browser");
    vi.stubEnv("VITE_TAVRO_GOOGLE_AUTH_DOMAIN", "");
    const open = vi.fn(async () => {});
    await expect(startGoogleSignIn(open)).rejects.toThrow("Google sign in is not set up in this build.");
    expect(open).not.toHaveBeenCalled();
  });

  it("makes the challenge of RFC 7636's example verifier", async () => {
    expect(await pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")).toBe("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    expect(toBase64Url(new Uint8Array([251, 255, 191]))).toBe("-_-_");
    expect(toBase64Url(new Uint8Array([1]))).toBe("AQ");
  });
});
