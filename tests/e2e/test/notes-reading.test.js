// A long note in the real window, as a demanding reader sees it: tables,
// headings and links at 1240×800 and 900×600, in both themes, beside both
// panels, in the rendered note and in the source editor.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By } from "selenium-webdriver";
import { chooseClassicShell, clickFresh, screenshot, sessionForFile, untilFound, patient } from "../lib/support.js";
import { SIZES, openPage, sizeTo, width, writeVault } from "../lib/notes_layout.js";

let longNote;

const session = sessionForFile(async (env) => {
  ({ longNote } = writeVault(env.HOME));
});

// A note that is still loading may put the view back to its rendered form,
// so the split mode is asked for until the editor shows.
async function openSplit(driver) {
  await driver.wait(async () => {
    await clickFresh(driver, By.xpath("//div[@aria-label='View mode']/button[text()='split']"));
    return (await untilFound(driver, By.css(".cm-line"), 1500).catch(() => false)) !== false;
  }, 10000, "the split view with the editor");
}

test("long notes read well at both sizes and in both themes, beside both panels", { timeout: patient(180000) }, async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  for (const theme of ["light", "dark"]) {
    for (const size of SIZES) {
      await openPage(driver, { view: "notes", note: longNote, theme });
      await sizeTo(driver, size);
      await untilFound(driver, By.css(".note-rendered table"), 10000, "the rendered table");
      assert.deepEqual(await driver.executeScript("return __narrowCells()"), [], `table cells at ${size} in ${theme}`);
      await screenshot(driver, `notes-layout-${theme}-${size[0]}-note`);

      await clickFresh(driver, By.xpath("//button[normalize-space()='✦ AI']"));
      await clickFresh(driver, By.xpath("//button[normalize-space()='⌗ Connections']"));
      await untilFound(driver, By.css(".connections-panel"), 5000, "the connections panel");
      assert.ok(await width(driver, ".notes-main") >= 320, `the note beside both panels at ${size} in ${theme}`);
      const head = await driver.executeScript(`
        const name = document.querySelector(".note-name-text");
        const file = document.querySelector(".note-path-file");
        return { oneLine: name.getBoundingClientRect().height <= 1.6 * parseFloat(getComputedStyle(name).fontSize),
          nameTitle: name.title, fileShown: file.getBoundingClientRect().width >= Math.min(file.scrollWidth, 60) };`);
      assert.deepEqual(head, { oneLine: true, nameTitle: "Quarterly plan", fileShown: true });
      await screenshot(driver, `notes-layout-${theme}-${size[0]}-panels`);

      await openSplit(driver);
      assert.deepEqual(await driver.executeScript("return __narrowCells()"), [], `table cells in split at ${size} in ${theme}`);
      await screenshot(driver, `notes-layout-${theme}-${size[0]}-split`);
    }
  }
});

test("small text and the editor's marks are readable in both themes; front matter is no heading", async () => {
  const { driver } = session;
  for (const theme of ["light", "dark"]) {
    await openPage(driver, { view: "notes", note: longNote, theme });
    await openSplit(driver);
    // The editor highlights in slices of time, so both marks measured below
    // are waited for, not only the first.
    await driver.wait(() => driver.executeScript(`
      const spans = [...document.querySelectorAll(".cm-line span")];
      return ["https://example.com", "##"].every((text) => spans.some((s) => s.textContent.includes(text)));`,
    ), 10000, "the note in the editor, highlighted").catch(async (failure) => {
      await screenshot(driver, `notes-layout-${theme}-editor-not-ready`);
      console.log(await driver.executeScript(`return [...document.querySelectorAll(".cm-line")].slice(0, 8).map((l) => l.innerHTML).join("\\n")`));
      throw failure;
    });
    const found = await driver.executeScript(`
      const lines = [...document.querySelectorAll(".cm-line")];
      const spanWith = (text) => [...document.querySelectorAll(".cm-line span")].find((s) => s.textContent.includes(text));
      const weight = (el) => Number(getComputedStyle(el).fontWeight);
      const small = [".ns-head-label", ".note-path", ".ns-text-btn", ".ns-row-count", ".wikilink", ".md a"]
        .map((css) => [css, document.querySelector(css)]).filter(([, el]) => el);
      const titleLine = lines.find((l) => l.textContent.startsWith("title:"));
      const heading = lines.find((l) => l.textContent.startsWith("## Owners"));
      return {
        link: __contrast(spanWith("https://example.com")),
        marks: __contrast(spanWith("##")),
        small: small.map(([css, el]) => [css, Math.round(__contrast(el) * 100) / 100]).filter(([, c]) => c < 4.5),
        frontMatterBold: [titleLine, ...titleLine.querySelectorAll("*")].some((el) => weight(el) >= 600),
        headingUnderlined: [heading, ...heading.querySelectorAll("*")]
          .some((el) => getComputedStyle(el).textDecorationLine.includes("underline")),
      };`);
    assert.ok(found.link >= 4.5, `link address ${found.link.toFixed(2)}:1 in ${theme}`);
    assert.ok(found.marks >= 4.5, `Markdown marks ${found.marks.toFixed(2)}:1 in ${theme}`);
    assert.deepEqual(found.small, [], `small text under 4.5:1 in ${theme}`);
    assert.equal(found.frontMatterBold, false, `front matter drawn as a heading in ${theme}`);
    assert.equal(found.headingUnderlined, false, `a heading underlined in ${theme}`);
    await screenshot(driver, `notes-layout-${theme}-editor`);
  }
});
