import { pastedPaths } from "./pastePaths";

const png = (n: number) => Array.from({ length: n }, (_, i) => `/Users/ana/shots/s${i + 1}.png`);

it.each([
  ["three PNG paths", png(3).join("\n"), png(3)],
  ["a fourth line that is not a path", [...png(3), "see these"].join("\n"), null],
  ["eleven paths", png(11).join("\n"), null],
  ["ten paths", png(10).join("\n"), png(10)],
  ["file URLs, quotes, comments and blank lines", "# copied\nfile:///tmp/My%20Shot.PNG\n\n'/tmp/scan.pdf'\nfile:///C:/pics/a.jpg",
    ["/tmp/My Shot.PNG", "/tmp/scan.pdf", "C:/pics/a.jpg"]],
  ["a Windows path", "C:\\Users\\ana\\a.heic", ["C:\\Users\\ana\\a.heic"]],
  ["a relative path", "shots/a.png", null],
  ["a text file", "/tmp/notes.txt", null],
  ["nothing", "\n\n", null],
])("%s", (_, text, paths) => expect(pastedPaths(text)).toEqual(paths));
