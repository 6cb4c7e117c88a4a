// Content sets: a bot drafts posts, they wait for the user's decisions in
// Ready to ship and on the approvals screen.
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

const DRAFT = {
  name: "Launch week",
  posts: [
    { text: "We cut build times by 40%.", platforms: ["LinkedIn"], when: "2026-05-01T09:00:00Z", batch: "1", media: ["clip.mp4", "../../etc/passwd"] },
    { text: "Thread: how we did it", platforms: ["X"], when: "next Friday", batch: "1" },
    { text: "Thanks to everyone who helped", platforms: ["LinkedIn", "X"], batch: "2" },
  ],
  checks: [{ question: "Is this true as written?", posts: [1], claim: "40%" }],
};

async function drafted(t) {
  const model = await startStreamModel([{ tools: [{ name: "draft_posts", arguments: DRAFT }] }, { text: ["Drafted."] }]);
  t.after(model.close);
  const fixture = botsFixture(t);
  fixture.useModel(openaiModel(model.url));
  const { bot } = await fixture.call("bots_ensure_standard");
  fs.writeFileSync(path.join(bot.folder, "clip.mp4"), "video");
  const sent = await fixture.call("bots_send", { id: bot.id, text: "Write the launch posts" });
  await follow(fixture.call, sent.run.id);
  return { ...fixture, model, bot, runId: sent.run.id };
}

test("a bot's drafted posts wait as a content set in Ready to ship and on the approvals screen", async (t) => {
  const { call, model, bot, runId } = await drafted(t);
  assert.match(model.requests[1].body.messages.at(-1).content, /Drafted 3 posts as "Launch week"/);
  const [set] = (await call("bots_approvals_list")).content.sets;
  assert.deepEqual([set.name, set.bot.id, set.waiting, set.run_id], ["Launch week", bot.id, 3, runId]);
  assert.deepEqual(set.posts.map((p) => [p.number, p.platforms, p.status, p.batch]), [
    [1, ["LinkedIn"], "pending", "1"], [2, ["X"], "pending", "1"], [3, ["LinkedIn", "X"], "pending", "2"],
  ]);
  assert.deepEqual([set.posts[0].scheduled_at, set.posts[1].schedule_label], ["2026-05-01T09:00:00.000Z", "next Friday"]);
  assert.deepEqual(set.posts[0].media, [{ path: path.join(bot.folder, "clip.mp4"), label: "clip.mp4", exists: true }], "a path out of the folder is dropped");
  assert.deepEqual(set.checks.map((c) => [c.letter, c.posts, c.claim, c.status]), [["A", [1], "40%", "pending"]]);
  assert.deepEqual(set.batches.map((b) => b.name), ["Batch 1", "Batch 2"]);
  const [shipped] = (await call("bots_ship", { id: bot.id })).content;
  assert.deepEqual([shipped.set_id, shipped.posts.length, shipped.posts[1].when, shipped.checks.length], [set.id, 3, "next Friday", 1]);
});

test("each decision on a post, a batch, a check or the whole set is kept, and a decided set has nothing left", async (t) => {
  const { call, bot } = await drafted(t);
  const [set] = (await call("bots_approvals_list")).content.sets;
  const [first, , third] = set.posts;
  assert.deepEqual(await call("bots_content_decide", { id: first.id, action: "hold" }), { ok: true, changed: 1 });
  await call("bots_content_decide", { id: first.id, action: "undo" });
  await call("bots_content_decide", { id: third.id, action: "save_copy", copy: ["Thank you all"], approve: true });
  await call("bots_content_decide", { id: set.checks[0].id, action: "answer", verdict: "answer", text: "It was 38%" });
  assert.deepEqual(await call("bots_content_decide", { set_id: set.id, batch: "1", action: "approve" }), { ok: true, changed: 2 });
  await assert.rejects(call("bots_content_decide", { set_id: set.id, action: "hold" }), { message: "not_found" });
  await assert.rejects(call("bots_content_decide", { id: set.checks[0].id, action: "answer", verdict: "maybe" }), /bad_request/);

  const [after] = (await call("bots_approvals_list")).content.sets;
  assert.equal(after.waiting, 0);
  assert.deepEqual(after.posts.map((p) => [p.status, p.edited]), [["approved", false], ["approved", false], ["approved", true]]);
  assert.deepEqual(after.posts[2].copy, ["Thank you all"]);
  assert.deepEqual(after.checks[0].answer, { verdict: "answer", text: "It was 38%" });
  assert.deepEqual((await call("bots_ship", { id: bot.id })).content, []);
});
