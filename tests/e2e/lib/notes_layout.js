// The vault and the in-page measures that the notes layout checks share: long
// notes with tables, code, task lists and footnotes, a folder of PDFs only, an
// empty folder and a 300-note folder.
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { openPage as openWithQuery } from "./support.js";

export const SIZES = [[1240, 800], [900, 600]];
const LONG = `---
title: Quarterly plan
tags: [plan]
---
# Quarterly plan

See the [tracker](https://example.com/tracker/quarterly-plan-2024) and [[Many 1]].

## Owners

| Owner | Start date | Notes on the work |
|---|---|---|
| Annabelle Whitfield | 2024-07-01 | Leads the migration of the reporting pipeline to the new warehouse |
| Bo | 2024-07-15 | Reviews |

### Third level

#### Fourth level

##### Fifth level

###### Sixth level

- [x] Draft the plan
- [ ] Share it with the team

\`\`\`js
const ready = plan.owners.every((owner) => owner.signedOff);
\`\`\`

${"A paragraph long enough to wrap over several lines of the rendered note, so that the measure shows. ".repeat(6)}

The plan has a footnote.[^1]

[^1]: Written after the planning meeting.
`;


// Writes the vault into the home; answers its folder and the long note's path.
export function writeVault(home) {
  const vault = path.join(home, "notes");
  mkdirSync(path.join(vault, "Papers"), { recursive: true });
  mkdirSync(path.join(vault, "Many"), { recursive: true });
  mkdirSync(path.join(vault, "Empty"), { recursive: true });
  const longNote = path.join(vault, "Quarterly plan.md");
  writeFileSync(longNote, LONG);
  writeFileSync(path.join(vault, "Papers/report.pdf"), "%PDF-1.4\n");
  for (let i = 1; i <= 300; i++) writeFileSync(path.join(vault, `Many/Many ${i}.md`), `# Many ${i}\n`);
  // The palette searches the notes of the confirmed memory folders.
  mkdirSync(path.join(home, ".tavro"), { recursive: true });
  writeFileSync(path.join(home, ".tavro", "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
  return { vault, longNote };
}

// Measures run in the page: contrast of a text against what is drawn behind it,
// and the widest word of a table cell against the cell's room.
export const MEASURE = `
  const rgb = (c) => (c.match(/[\\d.]+/g) || []).map(Number);
  const lum = ([r, g, b]) => [r, g, b].map((v) => v / 255)
    .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
    .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const behind = (el) => {
    for (let e = el; e; e = e.parentElement) {
      const c = rgb(getComputedStyle(e).backgroundColor);
      if (c.length >= 3 && (c.length === 3 || c[3] > 0.5)) return c;
    }
    return [255, 255, 255];
  };
  window.__contrast = (el) => {
    const [a, b] = [lum(rgb(getComputedStyle(el).color)), lum(behind(el))].sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  };
  window.__narrowCells = () => [...document.querySelectorAll(".note-rendered td, .note-rendered th")].flatMap((cell) => {
    const style = getComputedStyle(cell);
    const room = cell.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const probe = document.createElement("span");
    probe.style.whiteSpace = "nowrap";
    cell.append(probe);
    const widest = Math.max(...cell.textContent.split(/\\s+/).map((word) => {
      probe.textContent = word;
      return probe.getBoundingClientRect().width;
    }));
    probe.remove();
    return widest > room + 1 ? [cell.textContent.trim() + ": " + Math.round(widest) + " > " + Math.round(room)] : [];
  });`;

export async function openPage(driver, params) {
  await openWithQuery(driver, params);
  await driver.executeScript(MEASURE);
}

export async function sizeTo(driver, [width, height]) {
  await driver.manage().window().setRect({ width, height });
  await driver.wait(async () => (await driver.executeScript("return innerWidth")) === width, 5000, `a ${width} px window`);
}

export const width = (driver, css) => driver.executeScript(`return document.querySelector(arguments[0]).getBoundingClientRect().width`, css);
export const focusInside = (driver, css) =>
  driver.executeScript(`const box = document.querySelector(arguments[0]); return !!box && box.contains(document.activeElement)`, css);

export async function pressTimes(driver, key, times) {
  for (let i = 0; i < times; i++) await driver.actions().sendKeys(key).perform();
}


