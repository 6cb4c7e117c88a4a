import { movedNotice, resolveSettingsKey, sectionVisible, type SettingsView } from "./settingsIndex";

const USER: SettingsView = { staff: false, demo: false, preview: false, outlookEnabled: false, aiAppsAllowed: true };
const STAFF_INTERNAL: SettingsView = { ...USER, staff: true, preview: true };
const STAFF_AS_USER: SettingsView = { ...USER, staff: true };
const STAFF_DEMO: SettingsView = { ...USER, staff: true, demo: true };
const shownFor = (view: SettingsView) => (key: string) => sectionVisible(key, view);

describe("resolving a settings key", () => {
  it.each([
    ["cloud", USER, { section: "privacy", anchor: null }],
    ["cloudsync", USER, { section: "privacy", anchor: null }],
    ["general", USER, { section: "help", anchor: null }],
    ["about", USER, { section: "account", anchor: null }],
    ["agents", STAFF_INTERNAL, { section: "legacy", anchor: null }],
    ["agents", STAFF_AS_USER, null],
    ["agents", USER, null],
    ["internal", STAFF_AS_USER, { section: "internal", anchor: null }],
    ["internal", STAFF_DEMO, null],
    ["security", USER, { section: "security", anchor: null }],
    ["team", USER, null],
    ["team", STAFF_INTERNAL, { section: "team", anchor: null }],
    ["privacy#Memory locations", USER, { section: "privacy", anchor: "Memory locations" }],
    ["cloud#Where your memories are stored", USER, { section: "privacy", anchor: "Where your memories are stored" }],
    ["privacy#", USER, { section: "privacy", anchor: null }],
    ["routines", USER, { screen: "routines" }],
    ["routines#Anything", USER, { screen: "routines" }],
    ["archived", USER, { screen: "archived" }],
    ["nonsense", STAFF_INTERNAL, null],
    ["", USER, null],
  ] as const)("%j for %o", (key, view, expected) => {
    expect(resolveSettingsKey(key, shownFor(view))).toEqual(expected);
  });

  it("falls back to the parent of a hidden sub-page, without its anchor", () => {
    const noImports = shownFor({ ...USER, aiAppsAllowed: false });
    expect(resolveSettingsKey("import#Grok Bot", noImports)).toEqual({ section: "apps", anchor: null });
    expect(resolveSettingsKey("import", shownFor({ ...USER, aiAppsAllowed: null }))).toEqual({ section: "import", anchor: null });
  });

  it("counts everything as shown without a test, as the shell's opener asks", () => {
    expect(resolveSettingsKey("team")).toEqual({ section: "team", anchor: null });
    expect(resolveSettingsKey(null)).toBeNull();
  });

  it("names the key without its anchor in the moved notice", () => {
    expect(movedNotice("team")).toBe("That setting is not in Settings any more (team). Search for it above.");
    expect(movedNotice("agents#Rules")).toBe("That setting is not in Settings any more (agents). Search for it above.");
    expect(movedNotice("")).toBe("That setting is not in Settings any more. Search for it above.");
  });
});

describe("who sees which section", () => {
  it.each([
    ["outlook", { ...STAFF_INTERNAL, outlookEnabled: true }, true],
    ["outlook", STAFF_INTERNAL, false],
    ["outlook", { ...USER, outlookEnabled: true }, false],
    ["legacy", STAFF_INTERNAL, true],
    ["legacy", STAFF_AS_USER, false],
    ["mymodels", USER, false],
    ["members", STAFF_INTERNAL, true],
    ["account", STAFF_DEMO, true],
  ] as const)("%s for %o: %s", (key, view, shown) => {
    expect(sectionVisible(key, view)).toBe(shown);
  });
});
