import { entryAllowed, normaliseQuery, type SearchContext, searchSettings } from "./settingsSearch";

// An ordinary user in the desktop program whose AI policy keeps AI apps out.
const USER_DESKTOP: SearchContext = {
  view: { staff: false, demo: false, preview: false, outlookEnabled: false, aiAppsAllowed: false },
  desktop: true, mac: false, spine: true, onboarding: true, backup: false, routines: true,
};
const found = (query: string, ctx = USER_DESKTOP, limit?: number) =>
  searchSettings(query, (e) => entryAllowed(e, ctx), limit).map((e) => `${e.kind}:${e.label}`);

describe("searching the settings", () => {
  it.each([
    ["dark", ["setting:Appearance", "setting:Theme"]],
    ["log", ["page:Security log", "setting:Security log", "page:Taskel", "page:Account"]],
    ["memory", ["page:Memory", "setting:Memory locations", "page:Your memory in other AIs",
      "setting:Use Tavro memory in your AI apps", "setting:Rebuild memory", "setting:Start Tavro on"]],
    ["  DARK!! ", ["setting:Appearance", "setting:Theme"]],
    ["ollama", ["setting:Your own server"]],
    ["custom server", ["setting:Custom (OpenAI-compatible)"]],
    ["api key", ["page:Taskel", "setting:Open models", "setting:Custom (OpenAI-compatible)"]],
    ["token", ["page:Taskel", "page:Usage", "setting:Per day"]],
    ["key", ["page:Taskel", "setting:Open models", "setting:Your own server", "setting:Custom (OpenAI-compatible)"]],
    ["?!…", []],
    ["", []],
  ])("%j finds %j", (query, expected) => {
    expect(found(query)).toEqual(expected);
  });

  it("puts the theme first for \"th\"", () => {
    expect(found("th")[0]).toBe("setting:Theme");
  });

  it("needs every word somewhere in the entry, and ranks a label holding them all above one that does not", () => {
    expect(found("reply style")).toEqual(["setting:Reply style", "page:Chat"]);
    expect(found("style reply")).toEqual(["setting:Reply style", "page:Chat"]);
  });

  it("keeps out what the account may not see, and what the frame cannot open", () => {
    const user = found("team");
    expect(user).not.toContain("page:Team memory");
    expect(user).not.toContain("page:Team");
    const staff = found("team", { ...USER_DESKTOP, view: { ...USER_DESKTOP.view, staff: true, preview: true } });
    expect(staff).toEqual(expect.arrayContaining(["page:Team", "page:Team memory"]));
    expect(found("cron", { ...USER_DESKTOP, routines: false })).toEqual([]);
    expect(found("rebuild", { ...USER_DESKTOP, desktop: false })).toEqual(["page:Updates and support"]);
    expect(found("grok", { ...USER_DESKTOP, view: { ...USER_DESKTOP.view, aiAppsAllowed: null } })).not.toContain("setting:Grok Bot");
    expect(found("grok", { ...USER_DESKTOP, view: { ...USER_DESKTOP.view, aiAppsAllowed: true } })).toContain("setting:Grok Bot");
  });

  it("answers the best twelve when more match", () => {
    const all = found("a", USER_DESKTOP, 100);
    expect(all.length).toBeGreaterThan(12);
    expect(found("a")).toEqual(all.slice(0, 12));
  });

  it("normalises a query to lower-case words", () => {
    expect(normaliseQuery("  Sign-in, E-MAIL  ")).toBe("sign in e mail");
  });
});
