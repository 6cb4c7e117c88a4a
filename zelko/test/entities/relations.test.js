import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { routes as uncheckedRoutes } from "../../entities/index.js";
import { adjacentRelations, nameAt } from "../../entities/relation_words.js";
import { addMemory } from "../../memories/store.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { checkedRoutes } from "../helpers.js";
import { scratchFolder } from "../scratch.js";

const routes = checkedRoutes(uncheckedRoutes);
const ada = { name: "Ada Lovelace", type: "person" };
const grace = { name: "Grace Hopper", type: "person" };
const apollo = { name: "Apollo", type: "project" };
const acme = { name: "Acme", type: "company" };

test("the plain reader relates only names next to each other, and people only as related", () => {
  const cases = [
    ["Ada Lovelace leads the Apollo launch with Grace Hopper.", [ada, grace, apollo],
      ["Ada Lovelace works_on Apollo", "Apollo related_to Grace Hopper"]],
    ["Ada Lovelace works at Acme.", [acme, ada], ["Ada Lovelace works_at Acme"]],
    ["Ada Lovelace hired Grace Hopper.", [ada, grace], ["Ada Lovelace related_to Grace Hopper"]],
    ["Grace Hopper uses Apollo, and Ada Lovelace works at Acme.", [ada, grace, apollo, acme],
      ["Grace Hopper uses Apollo", "Apollo related_to Ada Lovelace", "Ada Lovelace works_at Acme"]],
    ["Acmewide news about Apollo.", [acme, apollo], []],
  ];
  for (const [text, names, expected] of cases)
    assert.deepEqual(adjacentRelations(text, names).map((r) => `${r.from} ${r.relation} ${r.to}`), expected, text);
});

test("a thing added by hand links the memories that name it as a word, and a short name links none", (t) => {
  const dataDir = path.join(scratchFolder(t), ".tavro");
  const db = openDatabase(dataDir);
  t.after(() => db.close());
  migrate(db, SUBSYSTEMS);
  const context = { db, dataDir, log: () => {} };
  for (const text of ["He said the AI plan is late.", "Our ai budget grew.", "Apollo ships in May.", "The Apollonian style.", "Talk to apollo."])
    addMemory(db, { text, kind: "fact", sourceTitle: "Notes", extractor: "test" });
  const cases = [["AI", 0], ["Apollo", 2], ["May", 1], ["plan is", 1]];
  for (const [name, linked] of cases) {
    const added = routes.entity_manual_add({ name, type: null, root: null }, context);
    assert.deepEqual([added.ok, added.linked], [true, linked], name);
  }
});

test("a name is found as a whole word in any letter case, in every script", () => {
  const cases = [
    ["He said the AI plan is late.", "AI", 12],
    ["He said the plan is late.", "AI", -1],
    ["Talk to APOLLO and Apollo.", "apollo", 8],
    ["The Apollonian style, then Apollo.", "Apollo", 27],
    ["Встреча с Анной Петровой прошла хорошо.", "анной петровой", 10],
    ["İstanbul office: Ada Lovelace leads it.", "Ada Lovelace", 17],
    ["王芳负责这个项目。 王芳", "王芳", 10],
    ["", "Ada", -1],
  ];
  for (const [text, name, at] of cases) assert.equal(nameAt(text, name), at, `${name} in ${text}`);
});
