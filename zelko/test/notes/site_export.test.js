import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as uncheckedRoutes } from "../../notes/site_export.js";
import { scratchFolder } from "../scratch.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

function hrefs(html) {
  return [...html.matchAll(/href="([^"]+)"/g)].map((m) => decodeURIComponent(m[1]));
}

test("the exported site has a page per note, wiki links between them and an index", (t) => {
  const home = scratchFolder(t);
  const root = path.join(home, "notes");
  fs.mkdirSync(path.join(root, "projects"), { recursive: true });
  fs.writeFileSync(path.join(root, "Home.md"), "# Welcome\n\nSee [[Plan|the plan]] and [[Nowhere]].\n<script>alert(1)</script>\n");
  fs.writeFileSync(path.join(root, "projects", "Plan.md"), "# The Plan\n\n- back to [[home]]\n- **bold**\n");
  const out = path.join(home, "site");

  const answer = routes.export_site({ root, out }, { home, dataDir: path.join(home, ".tavro") });
  assert.deepEqual(answer, { ok: true, out, index: path.join(out, "index.html"), pages: 2 });

  const homePage = fs.readFileSync(path.join(out, "Home.html"), "utf8");
  const planPage = fs.readFileSync(path.join(out, "projects", "Plan.html"), "utf8");
  const index = fs.readFileSync(path.join(out, "index.html"), "utf8");
  assert.match(homePage, /<title>Welcome<\/title>/);
  assert.match(homePage, /<a href="projects\/Plan.html">the plan<\/a>/);
  assert.match(homePage, /Nowhere/);
  assert.doesNotMatch(homePage, /<script>/);
  assert.match(planPage, /<a href="..\/Home.html">home<\/a>/);
  assert.match(planPage, /<strong>bold<\/strong>/);
  assert.deepEqual(hrefs(index).sort(), ["Home.html", "projects/Plan.html", "style.css"]);
  // Every link of every page leads to a file of the site.
  for (const [page, html] of [["Home.html", homePage], ["projects/Plan.html", planPage], ["index.html", index]])
    for (const href of hrefs(html)) assert.ok(fs.existsSync(path.join(out, path.dirname(page), href)), `${page} -> ${href}`);
});

test("export refuses folders outside home and writes to the data folder when no output is named", (t) => {
  const home = scratchFolder(t);
  const dataDir = path.join(home, ".tavro");
  const root = path.join(home, "notes");
  fs.mkdirSync(root);
  fs.writeFileSync(path.join(root, "a.md"), "a");
  assert.throws(() => routes.export_site({ root, out: "/tmp/elsewhere" }, { home, dataDir }), /outside your home/);
  assert.throws(() => routes.export_site({ root: "/etc" }, { home, dataDir }), /outside your home/);
  assert.equal(fs.existsSync("/tmp/elsewhere"), false);
  const answer = routes.export_site({ root }, { home, dataDir });
  assert.equal(answer.out, path.join(dataDir, "site-export", "notes"));
  assert.ok(fs.existsSync(path.join(answer.out, "a.html")));
});

test("hidden notes and software folders stay out of the exported site", (t) => {
  const home = scratchFolder(t);
  const dataDir = path.join(home, ".tavro");
  const root = path.join(home, "notes");
  fs.mkdirSync(path.join(root, "tool"), { recursive: true });
  fs.mkdirSync(dataDir);
  fs.writeFileSync(path.join(root, "public.md"), "# Public");
  fs.writeFileSync(path.join(root, "private.md"), "# Private");
  fs.writeFileSync(path.join(root, "tool", "README.md"), "# Tool");
  fs.writeFileSync(path.join(dataDir, "ignore.json"), JSON.stringify({ files: [path.join(root, "private.md")] }));
  const answer = routes.export_site({ root, out: path.join(home, "site") }, { home, dataDir });
  assert.equal(answer.pages, 1);
  assert.deepEqual(fs.readdirSync(path.join(home, "site")).sort(), ["index.html", "public.html", "style.css"]);
});
