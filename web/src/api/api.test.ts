import { resetPage } from "../testing/desktopShell";
import { ANY_ANSWER } from "../testing/shellModule";
import { loadApiInPlainBrowser, loadApiInShell } from "./apiTesting";
import { API_METHODS } from "./apiMethods";
import { isCommandName } from "./commandNames";

afterEach(resetPage);

describe("api methods", () => {
  it("each names a real command", async () => {
    const { api, DIRECT_METHOD_COMMANDS } = await loadApiInPlainBrowser();
    const commands = { ...Object.fromEntries(Object.entries(API_METHODS).map(([m, [c]]) => [m, c])), ...DIRECT_METHOD_COMMANDS };
    expect(Object.entries(commands).filter(([, command]) => !isCommandName(command))).toEqual([]);
    const withoutCommand = Object.keys(api).filter((method) => !(method in commands));
    expect(withoutCommand.sort()).toEqual(["cachedAccount"]);
  });

  it.each<[string, unknown[], string, Record<string, unknown>]>([
    ["searchNotes", ["/n", "plan"], "search_notes", { root: "/n", q: "plan", limit: 20 }],
    ["searchNotes", ["/n", "plan", 5], "search_notes", { root: "/n", q: "plan", limit: 5 }],
    ["searchSemantic", ["/n", "plan"], "search_semantic", { root: "/n", q: "plan", limit: 8 }],
    ["listMemories", [], "list_memories", { q: "", status: "active", limit: 1000 }],
    ["memoriesForSource", ["/n/a.md"], "list_memories", { sourcePath: "/n/a.md", q: "", status: "active", limit: 500 }],
    ["addIgnore", ["/n/x"], "add_ignore", { path: "/n/x", kind: "folder", ai: false }],
    ["ignoreCascade", ["/n/x"], "ignore_cascade", { path: "/n/x", kind: "file", removeMemories: true }],
    ["ignoreCascade", ["/n/x", "folder", false], "ignore_cascade", { path: "/n/x", kind: "folder", removeMemories: false }],
    ["unignoreReprocess", ["/n/x", undefined, null], "unignore_reprocess", { path: "/n/x", kind: "file", root: null }],
    ["createEntry", [{ dir: "/n", type: "file", name: "a.md" }], "create_entry", { args: { dir: "/n", type: "file", name: "a.md" } }],
    ["roots", [], "roots", {}],
    ["murmioSync", [], "murmio_sync", { mode: "commit", limit: null, reextract: false }],
    ["murmioSync", [{ limit: 3, other: 1 }], "murmio_sync", { mode: "commit", limit: 3, reextract: false }],
    ["entityRecall", [{ key: "k" }], "entity_recall", { key: "k", id: null, query: "", root: null, includeHierarchy: null }],
    ["websiteConnect", ["https://a.example"], "website_connect", { url: "https://a.example", relationKind: null, relationDetail: null, parentSiteId: null }],
    ["forgetApply", ["topic", "erase"], "forget_apply", { topic: "topic", mode: "erase", memories: [], files: [] }],
    ["openExternal", ["https://a.example"], "open_settings_pane", { url: "https://a.example" }],
    [
      "teamAuth0Login",
      [{ code: "c", codeVerifier: "v", redirectUri: "tavroai://auth/callback" }],
      "team_auth0_login",
      { baseUrl: null, teamName: null, code: "c", codeVerifier: "v", redirectUri: "tavroai://auth/callback" },
    ],
    [
      "teamAuth0Login",
      [{ accessToken: "a", idToken: "i", teamName: "Ours" }],
      "team_auth0_login",
      { baseUrl: null, teamName: "Ours", accessToken: "a", idToken: "i" },
    ],
  ])("%s(%j) sends %s", async (method, params, command, args) => {
    const { api, invoke } = await loadApiInShell(ANY_ANSWER);
    await (api as unknown as Record<string, (...p: unknown[]) => unknown>)[method](...params);
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(invoke.mock.calls[0][0]).toBe(command);
    expect(invoke.mock.calls[0][1]).toStrictEqual(args);
  });

  it("gives every call its own copy of a default", async () => {
    const { api, invoke } = await loadApiInShell(ANY_ANSWER);
    await api.forgetApply("t", "m");
    (invoke.mock.calls[0][1]!.memories as unknown[]).push("x");
    await api.forgetApply("t", "m");
    expect(invoke.mock.calls[1][1]!.memories).toEqual([]);
  });

  it("passes a rejection of the command on unchanged", async () => {
    const { api } = await loadApiInShell(() => {
      throw "path is outside the allowed folders";
    });
    await expect(api.readFile("/etc/passwd")).rejects.toBe("path is outside the allowed folders");
  });
});

describe("api in a plain browser", () => {
  it("answers fallbacks and invokes nothing", async () => {
    const { api } = await loadApiInPlainBrowser();
    await expect(api.listDir("/home/u")).resolves.toEqual({ entries: [] });
    await expect(api.readFile("/home/u/a.md")).resolves.toEqual({ unavailable: true });
    await expect(api.takeInviteCode()).resolves.toBeNull();
  });

  it("resolves every method instead of throwing", async () => {
    const { api } = await loadApiInPlainBrowser();
    const methods = Object.entries(api) as [string, (...p: unknown[]) => unknown][];
    const failed: string[] = [];
    for (const [name, method] of methods) {
      try {
        await method({});
      } catch {
        failed.push(name);
      }
    }
    expect(failed).toEqual([]);
  });
});

describe("callBotsRoute", () => {
  it.each<[unknown, unknown]>([
    [{ ok: true, data: { bots: [] } }, { bots: [] }],
    [{ ok: false, error: "bot_not_found" }, new Error("bot_not_found")],
    [{ ok: false, error: "zelko not running" }, new Error("zelko not running")],
    [{ error: "background task failed: the worker stopped", unavailable: true }, new Error("background task failed: the worker stopped")],
  ])("maps the answer %j", async (answer, expected) => {
    const { callBotsRoute, invoke } = await loadApiInShell(() => answer);
    const call = callBotsRoute("bots_list", { all: true });
    if (expected instanceof Error) await expect(call).rejects.toThrow(expected.message);
    else await expect(call).resolves.toEqual(expected);
    expect(invoke).toHaveBeenCalledWith("bots_call", { route: "bots_list", args: { all: true } });
  });

  it("refuses every route in a plain browser", async () => {
    const { callBotsRoute } = await loadApiInPlainBrowser();
    await expect(callBotsRoute("bots_list")).rejects.toThrow("Bots run inside the Tavro desktop app.");
  });
});

describe("account cache", () => {
  const stored = () => JSON.parse(localStorage.getItem("tavro-account") ?? "null");

  it("keeps the account when a sign-in says ok false, and stores the typed e-mail otherwise", async () => {
    localStorage.setItem("tavro-account", JSON.stringify({ email: "old@example.com", uid: "u1" }));
    let answer: unknown = { ok: false, error: "wrong password" };
    const { api } = await loadApiInShell(() => answer);
    await api.teamLogin("new@example.com", "pw");
    expect(stored()).toEqual({ email: "old@example.com", uid: "u1" });
    answer = { ok: true, user: { id: "u1", email: "new@example.com" }, uid: "u1" };
    await api.teamLogin("new@example.com", "pw");
    expect(stored()).toEqual({ email: "new@example.com", uid: "u1" });
  });

  const USER = { id: "u7", email: "me@example.com" };
  const SIGNED_IN = { signedIn: true, baseUrl: "https://team.example.com", user: USER, me: { user: USER, team: null, role: null } };

  it("takes the account from a session answer and forgets it after sign-out", async () => {
    const { api, cachedAccount } = await loadApiInShell((name) =>
      name === "team_session" ? SIGNED_IN : { ok: true, signedOut: true },
    );
    await api.teamSession();
    expect(cachedAccount()).toEqual({ email: "me@example.com", uid: "u7" });
    await api.teamLogout();
    expect(cachedAccount()).toBeNull();
  });

  it.each([
    ["a refusal", { ok: false, error: "You are still signed in: the team server could not be reached." }],
    ["the not-running fallback", { ok: false, unavailable: true }],
  ])("keeps the account when sign-out answers %s", async (_case, logout) => {
    const { api, cachedAccount } = await loadApiInShell((name) =>
      name === "team_session" ? SIGNED_IN : logout,
    );
    await api.teamSession();
    await api.teamLogout();
    expect(cachedAccount()).toEqual({ email: "me@example.com", uid: "u7" });
  });

  it("updates nothing when the call rejects, and reads unreadable storage as no account", async () => {
    const { api, cachedAccount } = await loadApiInShell(() => {
      throw "down";
    });
    await expect(api.teamStart({ email: "a@example.com" })).rejects.toBe("down");
    expect(cachedAccount()).toBeNull();
    localStorage.setItem("tavro-account", "{not json");
    expect(cachedAccount()).toBeNull();
  });
});
