import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { write } from "../memories/helpers.js";
import { packsHome } from "./helpers.js";

// Atlas in every note, Berlin in two, Coffee in one: only what the notes
// mention more than once becomes a suggestion.
async function homeWithMemories(t) {
  const m = packsHome();
  t.after(() => m.close());
  write(path.join(m.vault, "a.md"), "# A\n\nWe agreed that [[Atlas]] ships from [[Berlin]].\n");
  write(path.join(m.vault, "b.md"), "# B\n\nThe [[Atlas]] budget was approved in [[Berlin]].\n");
  write(path.join(m.vault, "c.md"), "# C\n\nThe [[Atlas]] launch needs [[Coffee]].\n");
  await m.build(m.vault);
  return m;
}

test("suggestions come from what the memories mention most, and a reaction becomes a memory", async (t) => {
  const m = await homeWithMemories(t);
  const state = m.pack("discover_get");
  assert.deepEqual(state.niches, ["Atlas", "Berlin"]);
  assert.equal(state.summary, "Your notes keep coming back to Atlas and Berlin.");
  assert.deepEqual(state.suggestions.map((s) => [s.id, s.topic]), [["entity:atlas", "Atlas"], ["entity:berlin", "Berlin"]]);
  assert.deepEqual(Object.keys(state.suggestions[0]).sort(), ["id", "memAgree", "memDisagree", "statement", "topic"]);

  const agreed = m.pack("discover_react", { id: "entity:atlas", stance: "agree", elaboration: " Until June. " });
  assert.deepEqual(agreed, { memorySaved: true, fact: "Atlas is central to my work right now. Until June." });
  const saved = m.call("memories_list", { q: "" }).memories.filter((mem) => mem.sourceTitle === "Discovery");
  assert.deepEqual(saved.map((mem) => [mem.text, mem.kind]), [[agreed.fact, "preference"]]);
  assert.deepEqual(m.pack("discover_get").suggestions.map((s) => s.id), ["entity:berlin"]);

  assert.deepEqual(m.pack("discover_react", { id: "entity:atlas", stance: "agree" }), { memorySaved: false, fact: agreed.fact },
    "a reaction delivered twice saves one memory");
  assert.deepEqual(m.pack("discover_react", { id: "entity:berlin", stance: "skip" }), { memorySaved: false, fact: null });
  assert.equal(m.call("memories_list", { q: "" }).memories.filter((mem) => mem.sourceTitle === "Discovery").length, 1);
  assert.deepEqual(m.pack("discover_refresh", { root: m.vault, force: true }).suggestions, [], "answered ones are not offered again");

  for (const [params, error] of [
    [{ id: "entity:nobody", stance: "agree" }, "Unknown suggestion."],
    [{ id: "entity:berlin", stance: "maybe" }, "A reaction is agree, disagree or skip."],
  ])
    assert.throws(() => m.pack("discover_react", params), { message: error });
});

test("a refresh for a folder draws only on the memories from that folder", async (t) => {
  const m = await homeWithMemories(t);
  write(path.join(m.home, "other", "d.md"), "# D\n\nThe [[Coffee]] order goes out on Monday.\n");
  write(path.join(m.home, "other", "e.md"), "# E\n\nWe buy [[Coffee]] beans from the market.\n");
  const other = path.join(m.home, "other");
  fs.writeFileSync(path.join(m.dataDir, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [m.vault, other] }));
  await m.build(other);
  assert.deepEqual(m.pack("discover_refresh", { root: path.join(m.home, "other"), force: true }).niches, ["Coffee"]);
  assert.deepEqual(m.pack("discover_refresh", { root: m.vault, force: true }).niches, ["Atlas", "Berlin"]);
});

test("the onboarding stage takes the known stages only", (t) => {
  const m = packsHome();
  t.after(() => m.close());
  assert.deepEqual(m.pack("onboarding_stage_set", { stage: "access:scanning" }), { ok: true, stage: "access:scanning", completed: false });
  assert.deepEqual(m.pack("onboarding_stage_set", { stage: "completed" }), { ok: true, stage: "completed", completed: true });
  for (const stage of ["", "Completed"])
    assert.throws(() => m.pack("onboarding_stage_set", { stage }), { message: "Unknown onboarding stage." });
  for (const stage of [null, 3])
    assert.throws(() => m.pack("onboarding_stage_set", { stage }), { message: "bad_request: stage must be string" });
});
