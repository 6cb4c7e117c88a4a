import { baseName, fileExtension, fileKind, localFileUrl, parentPath } from "./fileNames";
import { detectFileMentions } from "./fileRefs";
import { formatBytes, formatDuration, homePathDisplay, normalizeMcpPolicy, timeSinceShort, toolName } from "./formatting";

function onPlatform(platform: string) {
  vi.spyOn(navigator, "platform", "get").mockReturnValue(platform);
}

afterEach(() => vi.restoreAllMocks());

describe("localFileUrl", () => {
  it.each([
    ["Linux x86_64", "/home/ann/My Notes/a#1.png", "tavfile://localhost/home/ann/My%20Notes/a%231.png"],
    ["Linux x86_64", "notes/a.md", "tavfile://localhost/notes/a.md"],
    ["Win32", "C:\\Users\\Ann\\My Notes\\cat.png", "http://tavfile.localhost/C:/Users/Ann/My%20Notes/cat.png"],
    ["Win32", "/srv/x.pdf", "http://tavfile.localhost/srv/x.pdf"],
    ["Linux x86_64", "HTTPS://example.com/a.png", "HTTPS://example.com/a.png"],
    ["Linux x86_64", "data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
    ["Linux x86_64", "blob:asset://x/1", "blob:asset://x/1"],
    ["Linux x86_64", "", ""],
  ])("on %s, %s", (platform, path, url) => {
    onPlatform(platform);
    expect(localFileUrl(path)).toBe(url);
  });
});

describe("fileExtension", () => {
  it.each([
    ["/home/ann/Report.PDF", "pdf"],
    ["https://x.example/a/cat.jpeg?w=2#top", "jpeg"],
    ["clip.tar.gz", "gz"],
    ["notes.d/readme", ""],
    ["draft.v2-final", ""],
    ["no-dot", ""],
    ["ends-with-dot.", ""],
    ["C:\\Users\\Ann\\scan.Mp4", "mp4"],
    ["", ""],
  ])("%j gives %j", (path, ext) => {
    expect(fileExtension(path)).toBe(ext);
  });
});

describe("detectFileMentions", () => {
  it.each<[string, string, string[]]>([
    ["a web image in a chat message", "Here it is: https://cdn.example.com/pics/cat.png?w=200 enjoy", ["https://cdn.example.com/pics/cat.png?w=200"]],
    ["the same address ending in .js", "Here it is: https://cdn.example.com/pics/cat.js enjoy", []],
    ["a web page address, not previewable", "see https://example.com/page.html.", []],
    ["a Markdown link and a backticked path", "[plan](docs/plan.pdf) and `~/notes/today.md`", ["docs/plan.pdf", "~/notes/today.md"]],
    ["a bare path with trailing punctuation", "I saved it to /home/ann/report.docx.", ["/home/ann/report.docx"]],
    ["a path inside quotes", 'open "/tmp/data.csv" now', ["/tmp/data.csv"]],
    ["a Windows path", "It is at C:\\Users\\Ann\\scan.pdf, see", ["C:\\Users\\Ann\\scan.pdf"]],
    ["code files are not offered", "edit /src/app.ts and `main.py`", []],
    ["a path that is part of a web address", "https://example.com/a/b.png", ["https://example.com/a/b.png"]],
    ["an address of another scheme", "[x](ftp://host/file.pdf)", []],
    ["duplicates once", "/a/x.png and /a/x.png", ["/a/x.png"]],
  ])("%s", (_, text, refs) => {
    expect(detectFileMentions(text)).toEqual(refs);
  });

  it("keeps the first `limit` in the order found", () => {
    const text = Array.from({ length: 30 }, (_, i) => `/f/${i}.png`).join(" ");
    expect(detectFileMentions(text, 3)).toEqual(["/f/0.png", "/f/1.png", "/f/2.png"]);
    expect(detectFileMentions(text)).toHaveLength(24);
  });

  it("finds nothing in a text over 200,000 characters", () => {
    const ref = " /home/ann/cat.png";
    const text = "x".repeat(200_001 - ref.length) + ref;
    expect(text).toHaveLength(200_001);
    expect(detectFileMentions(text)).toEqual([]);
    expect(detectFileMentions(text.slice(1))).toEqual(["/home/ann/cat.png"]);
  });
});

describe("formatBytes", () => {
  it.each<[unknown, string]>([
    [undefined, ""], ["12", ""], [NaN, ""], [0, "0 B"], [1023, "1023 B"], [1024, "1 KB"], [1536, "2 KB"],
    [5 * 1024 * 1024 + 200_000, "5.2 MB"], [3 * 1024 ** 3, "3.00 GB"],
  ])("%s gives %j", (value, text) => {
    expect(formatBytes(value)).toBe(text);
  });
});

describe("small text forms", () => {
  it("formats durations, home paths, names and kinds", () => {
    expect([formatDuration(0), formatDuration(7), formatDuration(125.9), formatDuration(Infinity)]).toEqual(["", "0:07", "2:05", ""]);
    expect(homePathDisplay("~/Notes/a", "other")).toBe("~/Notes/a");
    expect(homePathDisplay("/Notes/a", "windows")).toBe("%USERPROFILE%\\Notes\\a");
    expect(homePathDisplay("", "windows")).toBe("%USERPROFILE%");
    expect([baseName("/a/b/"), baseName("C:\\x\\y.md"), parentPath("/a/b.md"), parentPath("/a")]).toEqual(["b", "y.md", "/a", "/a"]);
    expect([fileKind("x.JPEG?raw=1#top"), fileKind("x.tsx"), fileKind("x.bin"), fileKind("noext")]).toEqual(["image", "code", "other", "other"]);
    expect(normalizeMcpPolicy([])).toBeNull();
    expect(normalizeMcpPolicy({ enabled: 0, tools: [], blockedWords: ["x"] })).toEqual({
      enabled: true, tools: {}, kinds: {}, blockedWords: ["x"], privateFolders: [],
    });
  });
});

describe("toolName", () => {
  it.each([
    ["mcp__google_calendar__list_events", "Google Calendar"],
    ["plugin:tools:linkedin_post", "LinkedIn Post"],
    ["claude_ai_gmail", "Gmail"],
    ["plugin-github", "GitHub"],
    ["seo-api.tavro", "SEO API Tavro"],
    ["youtube shorts", "YouTube Shorts"],
  ])("tool name %s reads %s", (name, out) => expect(toolName(name)).toBe(out));
});

it("time since, in the fewest words", () => {
  const now = new Date(2026, 11, 16, 10, 0).getTime();
  const min = 60_000;
  expect(timeSinceShort(now - 50_000, now)).toBe("just now");
  expect(timeSinceShort(now - 2 * 60 * min, now)).toBe("2h ago");
  expect(timeSinceShort(now - 26 * 60 * min, now)).toBe("yesterday");
  expect(timeSinceShort(now - 3 * 24 * 60 * min, now)).toBe("3 days ago");
});
