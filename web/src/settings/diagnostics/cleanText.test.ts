import { cleanText } from "./cleanText";

const run40 = "abcdefghij".repeat(4);
const digitRun40 = `${"abcdefghij".repeat(3)}abcdefghi7`;

describe("cleaning a text for support", () => {
  it.each([
    ["an e-mail address", "mail ada.l+x@mail.example.org now", "mail [email] now"],
    ["Bearer with eight token characters", "Authorization: Bearer abcd1234", "Authorization: Bearer [redacted]"],
    ["Bearer with three", "Bearer abc", "Bearer abc"],
    ["Basic in any case, several blanks", "basic   dXNlcjpwYXNz", "basic [redacted]"],
    ["a JSON Web Token", "id eyJhbGciOi.eyJzdWIiOiIx.c2lnbmF0dXJl end", "id [redacted] end"],
    ["a secret key of the dash form", "sk-proj12345678901", "[redacted]"],
    ["a dash key too short", "sk-12345", "sk-12345"],
    ["a GitHub token", "ghp_abcdefghijklmnop1234", "[redacted]"],
    ["an AWS access key id", "AKIAABCDEFGHIJKLMNOP", "[redacted]"],
    ["a Slack token", "xoxb-1234567890-abcdefgh", "[redacted]"],
    ["api_key with a value of eight", "api_key=abcd1234", "api_key=[redacted]"],
    ["key with a value of three", "key: abc", "key: abc"],
    ["a quoted password keeps its quotes", 'DB_PASSWORD = "hunter22"', 'DB_PASSWORD = "[redacted]"'],
    ["a setting ends at & , and ;", "session=abcdef&x=1", "session=[redacted]&x=1"],
    ["a name that only contains key", "keyboard=qwerty", "keyboard=qwerty"],
    ["a 40-character run of letters only", run40, run40],
    ["a 40-character run with a digit", digitRun40, "[redacted]"],
    ["a 39-character run with a digit", digitRun40.slice(1), digitRun40.slice(1)],
    ["a long run inside a path", `/opt/${digitRun40}/bin`, `/opt/${digitRun40}/bin`],
    ["a long run that names a file", `${digitRun40}.json`, `${digitRun40}.json`],
    ["a long run ending a sentence", `code ${digitRun40}.`, "code [redacted]."],
    ["a user path on Linux", "/home/ada/.tavro/zelko.db", "~/.tavro/zelko.db"],
    ["a user path on macOS in parentheses", "found (/Users/ada/bin/claude)", "found (~/bin/claude)"],
    ["the shared macOS folder", "/Users/Shared/tools", "/Users/Shared/tools"],
    ["a path inside a longer path", "/srv/home/ada/x", "/srv/home/ada/x"],
    ["a quoted Windows user folder", 'Run "C:\\Users\\ada\\app.exe"', 'Run "~\\app.exe"'],
    ["a Windows user folder after a blank", "Run C:\\Users\\ada\\bin\\grok.cmd", "Run ~\\bin\\grok.cmd"],
    ["the Windows Public folder", "Run C:\\Users\\Public\\bin\\grok.cmd", "Run C:\\Users\\Public\\bin\\grok.cmd"],
    ["an old Windows user folder", "path=D:/Documents and Settings/bo/x", "path=~/x"],
  ])("%s", (_case, text, cleaned) => {
    expect(cleanText(text)).toBe(cleaned);
  });

  it.each([
    ["/home/ada.lee/", "open /home/ada.lee/notes and /HOME/ADA.LEE", "open ~/notes and ~"],
    ["/home/ada", "kept /home/adam/x", "kept ~/x"],
    ["C:\\Users\\ada", "at C:/Users/ada: or 'C:\\Users\\ada'", "at ~: or '~'"],
    ["/", "a / b", "a / b"],
  ])("takes out the home folder %s in each of its spellings", (home, text, cleaned) => {
    expect(cleanText(text, home)).toBe(cleaned);
  });
});
