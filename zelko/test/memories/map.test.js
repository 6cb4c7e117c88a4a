import { test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { routes as entityRoutes } from "../../entities/index.js";
import { memoryHome, write } from "./helpers.js";

test("the map and a memory's About line read the entity graph's links, relations and aliases", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  write(path.join(m.vault, "plans.md"), [
    "- [[Ada Lovelace]] leads the [[Atlas]] launch this year.",
    "- [[Atlas]] ships with [[Ada Lovelace]] in March.",
    "- The shed roof leaks when it rains hard.",
  ].join("\n"));
  await m.build(m.vault);
  const entity = (route, params = {}) => entityRoutes[route](params, m.context);
  await entity("entities_build", {});
  const about = () => new Map(m.call("memories_list", {}).memories.map((mem) => [mem.text, mem.entities]));
  const lead = m.call("memories_list", {}).memories.find((mem) => mem.text.startsWith("Ada Lovelace leads"));

  assert.equal(entity("entity_manual_add", { name: "shed roof", type: "topic" }).ok, true);
  assert.equal(entity("entity_rename", { key: "ada-lovelace", name: "Ada King" }).ok, true);
  assert.equal(entity("entity_add_relationship", { fromKey: "ada-king", toKey: "atlas", relation: "works_on" }).ok, true);
  assert.equal(entity("entity_detach", { key: "atlas", memoryId: lead.id }).ok, true);

  const lines = about();
  assert.deepEqual(lines.get("The shed roof leaks when it rains hard."), ["shed roof"], "a link made by hand shows");
  assert.deepEqual(lines.get("Ada Lovelace leads the Atlas launch this year."), ["Ada King"], "an unlinked entity goes");
  const graph = m.call("memory_graph");
  const node = (label) => graph.nodes.find((n) => n.label === label);
  assert.deepEqual([node("shed roof")?.weight, node("Atlas")?.weight, node("Ada King")?.weight], [1, 1, 2]);
  assert.deepEqual(node("Ada King").aliases, ["Ada Lovelace"]);
  assert.deepEqual(graph.edges, [{ source: node("Ada King").id, target: node("Atlas").id, relation: "works_on", weight: 1 }]);
});
