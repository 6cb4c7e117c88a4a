// A company brain published to the team server, subscribed to from another
// computer, moved to a newer version and rolled back; and the addresses and
// destinations it refuses.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { strFromU8, unzipSync } from "fflate";
import { accountContext, addMemory, createTeam, memoryTexts, route, signInByCode, teamServer } from "./team_server.js";

test("an update is applied in place of the earlier version and rolled back on unsubscribe", async (t) => {
  const { server, mail } = await teamServer(t);
  const publisher = accountContext(t, server);
  const reader = accountContext(t, server);
  await signInByCode(publisher, mail, "ada@example.test");
  await signInByCode(reader, mail, "ada@example.test");
  await createTeam(publisher, server, "Ada & co");
  const tea = addMemory(publisher, "Clients get tea first");
  const invoices = addMemory(publisher, "Invoices go out on Fridays");
  addMemory(publisher, "Ada's private note");
  addMemory(reader, "Reader's own memory");

  const publishable = await route("company_brain_publishable_memories", { q: "  FRI" }, publisher);
  assert.deepEqual(publishable.memories.map((m) => m.text), ["Invoices go out on Fridays"]);

  const zip = path.join(publisher.dataDir, "ops-v1.zip");
  const first = await route("company_brain_publish", { name: "Ops", description: "How we work", memories: [tea, invoices], selection: null, includeMcp: false, version: 1, destZip: zip }, publisher);
  assert.equal(first.ok, true);
  assert.equal(first.count, 2);
  const pack = JSON.parse(strFromU8(unzipSync(fs.readFileSync(zip))["brain.json"]));
  assert.deepEqual(pack.memories.map((m) => m.text), ["Clients get tea first", "Invoices go out on Fridays"]);
  assert.equal(fs.statSync(zip).mode & 0o777, 0o600);

  const preview = await route("company_brain_preview", { url: first.url }, reader);
  assert.deepEqual([preview.ok, preview.brain.name, preview.memories.length, preview.subscribedVersion], [true, "Ops", 2, null]);
  const subscribed = await route("company_brain_subscribe", { url: first.url, decisions: {} }, reader);
  assert.deepEqual([subscribed.ok, subscribed.version, subscribed.added, subscribed.removed], [true, 1, 2, 0]);
  assert.deepEqual(memoryTexts(reader), ["Clients get tea first", "Invoices go out on Fridays", "Reader's own memory"]);
  assert.deepEqual((await route("company_brain_check_updates", { url: "" }, reader)).updates, []);

  const second = await route("company_brain_publish", { name: "Ops", memories: ["Clients get coffee first", { text: "Invoices go out on Mondays" }, tea], selection: null, includeMcp: false, version: 2, destZip: path.join(publisher.dataDir, "ops-v2.zip") }, publisher);
  assert.equal(second.url, first.url);
  const updates = await route("company_brain_check_updates", { url: first.url }, reader);
  assert.deepEqual(updates.updates.map((u) => [u.version, u.latestVersion, u.updateAvailable]), [[1, 2, true]]);
  const updated = await route("company_brain_subscribe", { url: first.url, decisions: {} }, reader);
  assert.deepEqual([updated.version, updated.added, updated.removed], [2, 3, 2]);
  assert.deepEqual(memoryTexts(reader), ["Clients get coffee first", "Clients get tea first", "Invoices go out on Mondays", "Reader's own memory"]);
  assert.deepEqual((await route("company_brain_memories", { url: first.url }, reader)).memories.map((m) => m.text).sort(), ["Clients get coffee first", "Clients get tea first", "Invoices go out on Mondays"]);
  const listed = await route("company_brain_list", {}, reader);
  assert.deepEqual(listed.subscriptions.map((s) => [s.name, s.version, s.memoryCount]), [["Ops", 2, 3]]);

  const gone = await route("company_brain_unsubscribe", { url: first.url, rollbackSetup: true }, reader);
  assert.deepEqual(gone, { ok: true, removed: 3 });
  assert.deepEqual(memoryTexts(reader), ["Reader's own memory"]);
  assert.deepEqual((await route("company_brain_list", {}, reader)).subscriptions, []);
  assert.deepEqual((await route("company_brain_memories", { url: "" }, reader)).memories, []);

  const log = await route("audit_list", { category: "sharing" }, reader);
  assert.deepEqual(log.events.map((e) => e.action), ["sharing.brain_unsubscribed", "sharing.brain_updated", "sharing.brain_update_available", "sharing.brain_subscribed"]);
});

test("unsubscribing with rollbackSetup false keeps the memories it brought", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  await signInByCode(context, mail, "bo@example.test");
  assert.match((await route("company_brain_publish", { name: "Kit", memories: [], selection: null, includeMcp: false, version: 1, destZip: "kit.zip" }, context)).error, /Join or create a team/);
  assert.equal(fs.existsSync(path.join(context.dataDir, "kit.zip")), false);
  await createTeam(context, server, "Bo's team");
  const published = await route("company_brain_publish", { name: "Kit", memories: ["Use the blue template"], selection: null, includeMcp: false, version: 1, destZip: path.join(context.dataDir, "kit.zip") }, context);
  await route("company_brain_subscribe", { url: published.url, decisions: {} }, context);
  assert.deepEqual(await route("company_brain_unsubscribe", { url: published.url, rollbackSetup: false }, context), { ok: true, removed: 0 });
  assert.deepEqual(memoryTexts(context), ["Use the blue template"]);
});

test("a package is written only inside the data folder, and brains are read only from the signed-in team server", async (t) => {
  const { server, mail } = await teamServer(t);
  const context = accountContext(t, server);
  const outside = path.join(context.home, "elsewhere");
  fs.mkdirSync(outside);
  fs.symlinkSync(outside, path.join(context.dataDir, "link"));
  const publish = (destZip) => route("company_brain_publish", { name: "Ops", memories: ["x"], selection: null, includeMcp: false, version: 1, destZip }, context);
  for (const destZip of [path.join(outside, "o.zip"), path.join(context.dataDir, "..", "o.zip"), path.join(context.dataDir, "link", "o.zip"), "/tmp/o.zip", path.join(context.dataDir, "o.txt"), ""]) {
    const answer = await publish(destZip);
    assert.equal(answer.ok, false, destZip);
    assert.match(answer.error, /inside Tavro's data folder/);
  }
  assert.deepEqual(fs.readdirSync(outside), []);
  assert.equal((await publish("ops.zip")).ok, true, "a name alone is a file of the data folder");

  assert.match((await route("company_brain_preview", { url: `${server.url}/v1/brains/x` }, context)).error, /Sign in/);
  await signInByCode(context, mail, "cy@example.test");
  for (const url of ["http://127.0.0.1:9/v1/brains/abc", `${server.url}/v1/brains/../auth/session`, `${server.url}/v1/brains/`, ""]) {
    const answer = await route("company_brain_subscribe", { url, decisions: {} }, context);
    assert.deepEqual(answer, { ok: false, error: "This brain is not on the team server you are signed in to." }, url);
  }
});

test("a memory holding a secret is kept out of the brain's zip and of what reaches the team; a secret in the name stops the publish", async (t) => {
  const { server, mail } = await teamServer(t);
  const publisher = accountContext(t, server);
  await signInByCode(publisher, mail, "ada@example.test");
  await createTeam(publisher, server, "Ada & co");
  const key = "github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH";
  const plain = addMemory(publisher, "Clients get tea first");
  const secret = addMemory(publisher, `The deploy token is ${key}`);
  const zip = path.join(publisher.dataDir, "ops.zip");
  const published = await route("company_brain_publish", { name: "Ops", memories: [plain, secret], selection: null, includeMcp: false, version: 1, destZip: zip }, publisher);
  assert.deepEqual([published.ok, published.count, published.secretsLeftOut], [true, 1, 1]);
  assert.ok(!strFromU8(unzipSync(fs.readFileSync(zip))["brain.json"]).includes(key));
  const reader = accountContext(t, server);
  await signInByCode(reader, mail, "ada@example.test");
  const preview = await route("company_brain_preview", { url: published.url }, reader);
  assert.deepEqual(preview.memories.map((m) => m.text), ["Clients get tea first"]);

  const named = await route("company_brain_publish", { name: `Ops ${key}`, memories: [plain], selection: null, includeMcp: false, version: 2, destZip: zip }, publisher);
  assert.deepEqual(named, { ok: false, error: "The name looks like it holds a secret. Take it out and publish again." });
});
