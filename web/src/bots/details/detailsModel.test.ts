import { allowedToolName, appsAfterLoad, filterCounts, homeShort, levelOf, loadedApps, runsOnText, taskStatus, taskToolName, trustedFully } from "./detailsModel";

const connected = ["gmail", "notion", "slack"];

describe("apps a bot loads and trusts", () => {
  it.each([
    ["all", connected],
    [undefined, connected],
    [["notion", "gone_app"], ["notion"]],
  ])("apps %j load %j", (apps, loaded) => expect(loadedApps(apps, connected)).toEqual(loaded));

  it.each([
    ["loading the last unloaded app stores all", ["gmail", "notion"], "slack", true, "all"],
    ["unloading one from all lists the rest", "all", "notion", false, ["gmail", "slack"]],
    ["loading one more that still leaves one out", ["gmail"], "notion", true, ["gmail", "notion"]],
  ])("%s", (_, apps, app, on, after) => expect(appsAfterLoad(apps, connected, app, on)).toEqual(after));

  it.each([
    ["trusted level with every loaded app trusted", { level: "trusted", trusted_apps: ["notion"] }, ["notion"], true],
    ["one loaded app not trusted", { level: "trusted", trusted_apps: ["notion"] }, ["notion", "gmail"], false],
    ["no app loaded", { level: "trusted", trusted_apps: [] }, [], false],
    ["standard level", { level: "standard", trusted_apps: ["notion"] }, ["notion"], false],
  ])("fully trusted: %s", (_, perms, loaded, full) => expect(trustedFully(perms, loaded)).toBe(full));

  it("reads an unknown or missing level as standard", () => {
    expect([levelOf({ level: "admin" }).name, levelOf(undefined).name, levelOf({ level: "read_only" }).name]).toEqual(["Standard", "Standard", "Look only"]);
  });

  it.each([
    ["mcp__google_calendar__create_event", "Create event in Google Calendar"],
    ["mcp__notion__search-pages", "Search pages in Notion"],
    ["Bash", "Bash"],
  ])("always-allowed tool %s", (name, shown) => expect(allowedToolName(name)).toBe(shown));
});

describe("scheduled tasks", () => {
  it.each([
    ["no device runs here, said once", undefined, "here-1", "Runs on this computer."],
    ["this computer's device", { id: "here-1", name: "Desk" }, "here-1", "Runs on Desk (this computer)."],
    ["another computer", { id: "lap-2", name: "Laptop" }, "here-1", "Runs on Laptop."],
  ])("%s", (_, device, here, text) => expect(runsOnText(device, here)).toBe(text));

  it("names allowed tools by their last part, underscores and brackets as blanks", () => {
    expect(taskToolName("mcp__gmail__send_email")).toBe("send email");
    expect(taskToolName("Bash(git_status)")).toBe("Bash git status");
  });

  it.each([
    ["running", { last_status: "running" }, "Running now", "live"],
    ["failed", { last_status: "failed" }, "Didn't finish, tap to see why", "bad"],
    ["paused", { enabled: false }, "Paused", "quiet"],
    ["never ran", {}, "Waiting for its first run", null],
    ["missed while nothing ran it", { last_status: "missed", missed_at: Date.now() - 3 * 3_600_000 }, "Missed its run 3h ago, nothing was running it", "warn"],
  ])("status of a task %s", (_, task, text, tone) => expect(taskStatus({ id: "j", name: "Inbox", ...task }, false)).toEqual({ text, tone }));
});

it("counts documents as pdf, doc, markdown, table and audio together", () => {
  const counts = filterCounts(Array(9).fill({ path: "x", name: "x" }), { image: 4, pdf: 1, markdown: 2, audio: 1, html: 1 });
  expect(counts).toEqual({ all: 9, images: 4, video: 0, pages: 1, documents: 4 });
});

it.each([
  ["/Users/ana/bots/ada", "~/bots/ada"],
  ["/home/ana/code", "~/code"],
  ["C:\\Users\\ana\\code", "~\\code"],
  ["/srv/code", "/srv/code"],
])("shows %s as %s", (path, shown) => expect(homeShort(path)).toBe(shown));
