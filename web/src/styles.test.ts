// @vitest-environment node
/// <reference types="node" />
// The theme's text colours are readable as small text on every surface they
// are drawn on, in both themes: a contrast of 4.5:1 at least.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const css = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "styles.css"), "utf8");

function variables(selector: string): Record<string, string> {
  const start = css.indexOf(`${selector} {`);
  const block = css.slice(start, css.indexOf("}", start));
  return Object.fromEntries([...block.matchAll(/--([\w-]+):\s*(#[0-9a-f]{6})\b/gi)].map((m) => [m[1], m[2]]));
}

function luminance(hex: string): number {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255)
    .map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a: string, b: string): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

const light = variables(":root");
const themes = { light, dark: { ...light, ...variables('html[data-theme="dark"]') } };
const TEXTS = ["ink", "ink-2", "ink-3", "accent-text", "ok-text"];
const SURFACES = ["paper", "paper-2", "paper-3", "accent-soft"];
const pairs = Object.entries(themes).flatMap(([theme, colours]) => [
  ...TEXTS.flatMap((text) => SURFACES.map((surface) => [theme, text, surface, colours] as const)),
  [theme, "warn-ink", "warn-bg", colours] as const,
]);

describe("the theme's text colours", () => {
  it("are read from the style sheet", () => {
    expect(contrast("#000000", "#ffffff")).toBeCloseTo(21);
    expect(Object.keys(themes.dark)).toEqual(expect.arrayContaining([...TEXTS, ...SURFACES]));
  });

  it.each(pairs)("%s: --%s on --%s reaches 4.5:1", (_theme, text, surface, colours) => {
    expect(contrast(colours[text], colours[surface])).toBeGreaterThanOrEqual(4.5);
  });
});

// A variable no style sheet defines falls back to a fixed colour, the same in
// both themes: a white card with the dark theme's light text on it.
describe("the style sheets' variables", () => {
  const SRC = dirname(fileURLToPath(import.meta.url));
  const files = (readdirSync(SRC, { recursive: true, encoding: "utf8" }) as string[]).filter((f) => /\.(css|tsx?)$/.test(f) && !/\.test\./.test(f));
  const texts = files.map((f) => [f, readFileSync(join(SRC, f), "utf8")] as const);
  // Defined in a style sheet or a style object ("--x": value), or set by the page's script.
  const defined = new Set(texts.flatMap(([, text]) => [...text.matchAll(/["']?(--[\w-]+)["']?\s*[:,]/g)].map((m) => m[1])));

  it("are each defined by a style sheet or the page", () => {
    const undefinedUses = texts.filter(([f]) => f.endsWith(".css"))
      .flatMap(([f, text]) => [...text.matchAll(/var\((--[\w-]+)/g)].map((m) => m[1]).filter((name) => !defined.has(name)).map((name) => `${f}: ${name}`));
    expect(undefinedUses).toEqual([]);
  });
});
