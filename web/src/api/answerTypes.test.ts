// @vitest-environment node
// The page's answer types are the contracts' own: the file is what the
// generator writes from the contracts as they stand.
import fs from "node:fs";

const GENERATOR = new URL("../../scripts/answerTypes.mjs", import.meta.url).href;

it("the answer types are the ones the contracts give", async () => {
  const { answerTypes, TYPES_FILE } = await import(/* @vite-ignore */ GENERATOR);
  expect(fs.readFileSync(TYPES_FILE, "utf8") === await answerTypes(), "run node scripts/answerTypes.mjs in web/").toBe(true);
}, 60_000);
