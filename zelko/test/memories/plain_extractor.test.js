import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { readNoteSource, splitFrontMatter } from "../../memories/note_source.js";
import { parseNote } from "../../notes/reader.js";
import { plainMemories, wordCount } from "../../memories/plain_extractor.js";

function memoriesOf(text) {
  const { front, body } = splitFrontMatter(parseNote(text, "n").text);
  return plainMemories({ front, body });
}

const textsOf = (body) => plainMemories({ front: {}, body }).map((m) => m.text);

test("one memory per stated sentence, with the note's people and projects; questions and tasks left out", () => {
  const text = [
    "---", "people: [Ada Lovelace]", "projects:", "  - Atlas", "date: 2024-05-01", "---",
    "# Weekly", "",
    "We decided to move the **launch** to June. Is that too late? Short one.",
    "Ada prefers tea over coffee in the morning.", "",
    "Agenda:",
    "- [x] call [[People/Bob Stone|Bob]] about the budget",
    "- ok",
    "- [[People/Bob Stone|Bob]] reviews the Atlas budget with the finance team every Friday.",
    "1. Review the [[Atlas]] roadmap with #design",
    "```", "const code = 1; this is code not a fact", "```",
  ].join("\n");
  const got = memoriesOf(text).map((m) => [m.text, m.kind, m.entities.map((e) => `${e.name}:${e.type}`)]);
  assert.deepEqual(got, [
    ["We decided to move the launch to June.", "decision", ["Ada Lovelace:person", "Atlas:project"]],
    ["Ada prefers tea over coffee in the morning.", "preference", ["Ada Lovelace:person", "Atlas:project"]],
    ["Bob reviews the Atlas budget with the finance team every Friday.", "fact",
      ["Bob Stone:person", "Ada Lovelace:person", "Atlas:project"]],
  ]);
});

test("the same note gives the same memories, a repeated statement once", () => {
  const text = "Same fact stated here twice.\n\nSame fact stated here twice!\n\n- [[Note 7]] and [[Note 8]].";
  assert.deepEqual(memoriesOf(text), memoriesOf(text));
  assert.deepEqual(memoriesOf(text).map((m) => m.text), ["Same fact stated here twice."]);
});

test("what states something is kept and what does not is left out, in every script", () => {
  const cases = [
    // [line, kept as]
    ["按 `Ctrl+P` 选择该别名，然后输入新的名称即可。", "按 Ctrl+P 选择该别名，然后输入新的名称即可。"],
    ["Press `Ctrl+Shift+F` to search every note of the vault.", "Press Ctrl+Shift+F to search every note of the vault."],
    ["Use `![[name]]` to embed another note inside the current one.", "Use ![[name]] to embed another note inside the current one."],
    ["Вы можете изменить настройки в любое время.", "Вы можете изменить настройки в любое время."],
    ["يمكنك تغيير الإعدادات في أي وقت من القائمة.", "يمكنك تغيير الإعدادات في أي وقت من القائمة."],
    ["設定はいつでも変更できます。", "設定はいつでも変更できます。"],
    ["คุณสามารถเปลี่ยนการตั้งค่าได้ทุกเมื่อ", "คุณสามารถเปลี่ยนการตั้งค่าได้ทุกเมื่อ"],
    ["การตั้งค่า", null],
    ["Die Synchronisierung läuft im Hintergrund weiter.", "Die Synchronisierung läuft im Hintergrund weiter."],
    ["Click ![[lucide-cog.svg]] **Settings** to open the settings of the vault.", null],
    ["The settings of the vault open from the cog. ![[lucide-cog.svg]]", "The settings of the vault open from the cog."],
    ["บริการซิงค์จะเก็บทุกเวอร์ชันของโน้ตไว้หนึ่งปี บริการซิงค์จะเก็บทุกเวอร์ชันของโน้ตไว้หนึ่งปี", "บริการซิงค์จะเก็บทุกเวอร์ชันของโน้ตไว้หนึ่งปี"],
    ["设置。", null],
    ["![[Excerpt from Mother of All Demos (1968).ogg]]", null],
    ["![diagram](img/flow.png)", null],
    ["[[#Version history]]", null],
    ["See [[Version history]] and [[Sync]].", null],
    ["## Version history", null],
    ["How do I move my vault to another folder?", null],
    ["The following options are available:", null],
    ["and then it saves the file again.", null],
    ["Mother Of All Demos Revisited Today.", null],
    ["`app.vault.getFiles().filter((f) => f.extension === 'md')`.", null],
    ["Short one.", null],
    ["- call Bob about the budget", null],
    ["- Ada prefers tea over coffee in the morning.", "Ada prefers tea over coffee in the morning."],
    ["> [!note] Notes are saved as plain text files on your device.", "Notes are saved as plain text files on your device."],
  ];
  for (const [line, kept] of cases) assert.deepEqual(textsOf(line), kept === null ? [] : [kept], line);
});

test("lines stand apart where a mark closes them or links alone fill them; hard-wrapped prose runs on", () => {
  const body = [
    "[[#Version history]]", "The sync service keeps every version of a note for a year.",
    "Headless mode runs the sync", "without a window on a server.", "",
    "Settings", "Each device keeps its own list of excluded folders.",
  ].join("\n");
  assert.deepEqual(textsOf(body), [
    "The sync service keeps every version of a note for a year.",
    "Headless mode runs the sync without a window on a server.",
    "Each device keeps its own list of excluded folders.",
  ]);
});

test("words are counted by characters in scripts written without spaces", () => {
  assert.deepEqual([wordCount("设置"), wordCount("选择该别名"), wordCount("Ctrl P 选择"), wordCount("two words")], [1, 3, 3, 2]);
});

test("attachments and embeds never name entities; plain cues name people, companies and projects", () => {
  const note = {
    front: { people: ["Ada Lovelace"], topics: ["lucide-cog.svg"] },
    body: [
      "The vault looks different with [[icons/lucide-cog.svg]] in the sidebar today. ![[lucide-cog.svg]]",
      "Grace Hopper works at Northwind Labs and leads the Apollo project with [[People/Ada Lovelace]].",
      "Ada reviewed the [[Roadmap]] with the board of Fabrikam Inc. last week.",
    ].join("\n"),
  };
  const got = plainMemories(note).map((m) => m.entities.map((e) => `${e.name}:${e.type}`));
  assert.deepEqual(got, [
    ["Ada Lovelace:person"],
    ["Ada Lovelace:person", "Northwind Labs:company", "Apollo:project", "Grace Hopper:person"],
    ["Roadmap:topic", "Fabrikam Inc:company", "Ada Lovelace:person"],
  ]);
});

test("a note's inline code reaches the extractor as text, its code blocks and comments do not", () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "note-source-"));
  const file = path.join(dir, "Keys.md");
  fs.writeFileSync(file, "---\ntitle: Keys\n---\nPress `Ctrl+K` to open the palette of the app.\n```\nhidden code\n```\n<!-- aside -->\n");
  const note = readNoteSource(file);
  assert.equal(note.title, "Keys");
  assert.doesNotMatch(note.body, /hidden code|aside/);
  assert.deepEqual(plainMemories(note).map((m) => m.text), ["Press Ctrl+K to open the palette of the app."]);
  fs.rmSync(dir, { recursive: true, force: true });
});
