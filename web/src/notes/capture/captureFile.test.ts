import { appendCapture, captureFilePath, saveCapture } from "./captureFile";

// A moment in the local time zone of the test run.
const local = (y: number, m: number, d: number, h: number, min: number) => new Date(y, m - 1, d, h, min);

describe("capture file", () => {
  it.each([
    ["C:\\Users\\ann\\", "C:\\Users\\ann\\Captures.md"],
    ["C:\\Users\\ann", "C:\\Users\\ann\\Captures.md"],
    ["/home/ann/", "/home/ann/Captures.md"],
    ["/home/ann", "/home/ann/Captures.md"],
    [null, "Captures.md"],
    ["", "Captures.md"],
  ])("lives in %j as %j", (root, path) => {
    expect(captureFilePath(root)).toBe(path);
  });

  it.each([
    {
      name: "two lines at 09:05 go at the end, under today's heading",
      existing: "# Captures\n\n## 2026-03-04\n\n- **08:00** earlier\n\n",
      text: "  first\nsecond \n",
      expected: "# Captures\n\n## 2026-03-04\n\n- **08:00** earlier\n- **09:05** first\n  second\n",
    },
    {
      name: "a file that does not exist yet gets the new-file form",
      existing: "",
      text: "hello",
      expected: "# Captures\n\n## 2026-03-04\n\n- **09:05** hello\n",
    },
    {
      name: "another day's file gets today's heading after a blank line",
      existing: "# Captures\n\n## 2026-03-03\n\n- **18:00** yesterday\n",
      text: "hello",
      expected: "# Captures\n\n## 2026-03-03\n\n- **18:00** yesterday\n\n## 2026-03-04\n\n- **09:05** hello\n",
    },
  ])("$name", ({ existing, text, expected }) => {
    expect(appendCapture(existing, text, local(2026, 3, 4, 9, 5))).toBe(expected);
  });
});

describe("capture day around midnight", () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it.each([
    // 00:30 in Berlin is still the previous day in UTC.
    ["Europe/Berlin", "2026-12-15T23:30:00Z", "## 2026-12-16", "- **00:30** late"],
    // 22:00 in New York is already the next day in UTC.
    ["America/New_York", "2026-12-16T03:00:00Z", "## 2026-12-15", "- **22:00** late"],
  ])("in %s at %s files the entry under the local day", (tz, instant, heading, entry) => {
    process.env.TZ = tz;
    expect(appendCapture("", "late", new Date(instant))).toBe(`# Captures\n\n${heading}\n\n${entry}\n`);
  });
});

describe("saving a capture", () => {
  const now = local(2026, 3, 4, 9, 5);
  const files = (read: () => Promise<unknown>, write = vi.fn(async () => ({ ok: true }))) => ({ read: vi.fn(read), write });

  it("starts the file afresh only when it does not exist", async () => {
    const f = files(() => Promise.reject("No such file or directory (os error 2)"));
    expect(await saveCapture("/home/ann", "hello", now, f)).toEqual({ ok: true });
    expect(f.read).toHaveBeenCalledWith("/home/ann/Captures.md");
    expect(f.write).toHaveBeenCalledWith("/home/ann/Captures.md", "# Captures\n\n## 2026-03-04\n\n- **09:05** hello\n");
  });

  it.each([
    ["an access failure", () => Promise.reject("Permission denied (os error 13)"), "Permission denied (os error 13)"],
    ["too many open files", () => Promise.reject("Too many open files (os error 24)"), "Too many open files (os error 24)"],
    ["a folder in its place", () => Promise.reject("Is a directory (os error 21)"), "Is a directory (os error 21)"],
    ["an unreadable file", () => Promise.reject(new Error("stream did not contain valid UTF-8")), "stream did not contain valid UTF-8"],
    ["an answer without content", () => Promise.resolve({ unavailable: true }), "not available here"],
  ])("writes nothing after %s and says why", async (_, read, why) => {
    const f = files(read);
    const outcome = await saveCapture("/home/ann", "hello", now, f);
    expect(outcome).toEqual({ ok: false, error: `Could not read Captures.md: ${why}` });
    expect(f.write).not.toHaveBeenCalled();
  });

  it.each([
    ["a rejected write", () => Promise.reject("No space left on device (os error 28)"), "No space left on device (os error 28)"],
    ["a write answered as failed", () => Promise.resolve({ ok: false, error: "read-only" }), "read-only"],
  ])("reports %s", async (_, write, why) => {
    const f = files(() => Promise.resolve({ content: "" }), vi.fn(write));
    expect(await saveCapture("/home/ann", "hello", now, f)).toEqual({ ok: false, error: `Could not save to Captures.md: ${why}` });
  });
});
