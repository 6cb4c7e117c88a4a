// A bot listed on our team server from one computer, installed into a
// second data folder, rated there and updated with the buyer's edits kept.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { signUpByCode } from "../../../../teamserver/test/harness.js";
import { readyListing } from "../../../../teamserver/test/market_listing.js";
import { routes } from "../../../bots/apps/market.js";
import { saveSession } from "../../../account/session.js";
import { findBot, listBotRows } from "../../../bots/store.js";
import { accountContext, signInByCode, teamServer } from "../../account/team_server.js";
import { modelsContext } from "../../models/fakes.js";
import { checkedRoutes } from "../../helpers.js";

const REVIEWER = "reviewer@tavro.test";
const checked = checkedRoutes(routes);
const call = (name, params, context) => checked[name](params, context);

async function marketplace(t) {
  const { server, mail } = await teamServer(t, { marketReviewers: [REVIEWER] });
  const reviewer = await signUpByCode(server, mail, REVIEWER);
  const approve = async (id) => {
    const answer = await server.call("POST", `/v1/market/listings/${id}/review`, { token: reviewer, body: { decision: "approve" } });
    assert.equal(answer.status, 200, JSON.stringify(answer.body));
  };
  return { server, mail, approve };
}

test("a listing published from one computer is installed, rated and updated on another", async (t) => {
  const { server, mail, approve } = await marketplace(t);
  const seller = accountContext(t, server);
  const buyer = accountContext(t, server);
  await signInByCode(seller, mail, "seller@example.test");

  const { id } = await call("bots_market_save", { ...readyListing(), submit: true }, seller);
  assert.deepEqual((await call("bots_market_listings", {}, seller)).listings.map((l) => [l.id, l.status]), [[id, "review"]]);
  await approve(id);

  assert.deepEqual(await call("bots_market_owned", {}, buyer), { signedIn: false, purchases: [] });
  await assert.rejects(call("bots_market_install", { botId: id }, buyer), /Sign in to your Tavro account first/);
  await signInByCode(buyer, mail, "buyer@example.test");
  const [listed] = (await call("bots_market_catalog", {}, buyer)).bots;
  assert.deepEqual([listed.id, listed.name, listed.version], [id, "Invoice Chaser", "1"]);

  const installed = await call("bots_market_install", { botId: id }, buyer);
  const bot = findBot(buyer.db, installed.id);
  assert.equal(bot.name, "Invoice Chaser");
  assert.equal(fs.readFileSync(path.join(bot.folder, "instructions.md"), "utf8"), "Chase the invoices.");
  assert.equal(fs.readFileSync(path.join(bot.folder, "files/template.md"), "utf8"), "Dear {name},");
  assert.equal((await call("bots_market_install", { botId: id }, buyer)).id, installed.id, "a second install opens the same bot");

  await call("bots_market_rate", { botId: id, stars: 4, note: "  Paid in a week " }, buyer);
  const [entry] = (await call("bots_market_owned", {}, buyer)).purchases;
  assert.deepEqual([entry.installedId, entry.myRating, entry.myNote, entry.canRate, entry.updateAvailable], [installed.id, 4, "Paid in a week", true, false]);
  assert.deepEqual((await call("bots_market_catalog", {}, seller)).bots[0].rating, { avg: 4, count: 1 });

  fs.writeFileSync(path.join(bot.folder, "files/template.md"), "Dear {name}, my own words,");
  await call("bots_market_save", { id, files: [{ path: "instructions.md", content: "Chase twice a week." }, { path: "files/template.md", content: "Hello {name}," }] }, seller);
  await call("bots_market_publish", { id }, seller);
  await approve(id);
  assert.equal((await call("bots_market_owned", {}, buyer)).purchases[0].updateAvailable, true);

  const updated = await call("bots_market_update", { botId: id }, buyer);
  assert.deepEqual([updated.id, updated.version, updated.keptCopies], [installed.id, "2", [path.join("update-backups", "v1", "files/template.md")]]);
  assert.equal(fs.readFileSync(path.join(bot.folder, "instructions.md"), "utf8"), "Chase twice a week.");
  assert.equal(fs.readFileSync(path.join(bot.folder, "update-backups/v1/files/template.md"), "utf8"), "Dear {name}, my own words,");
  assert.equal((await call("bots_market_owned", {}, buyer)).purchases[0].updateAvailable, false);
});

test("the seller's own listing reads back, refusals keep the team server's reason, and removal unlists a live bot", async (t) => {
  const { server, mail, approve } = await marketplace(t);
  const seller = accountContext(t, server);
  await signInByCode(seller, mail, "seller@example.test");

  await assert.rejects(call("bots_market_save", { name: "X" }, seller), /Give the bot a name first/);
  await assert.rejects(
    call("bots_market_save", readyListing({ files: [{ path: "instructions.md", content: "token: ghp_abcdefghijklmnopqrstuvwxyz0123456789" }] }), seller),
    /looks like a secret \(.*token\)/,
  );
  const draft = await call("bots_market_save", { name: "Half done" }, seller);
  assert.equal((await call("bots_market_listing", { id: draft.id }, seller)).name, "Half done");
  await assert.rejects(call("bots_market_publish", { id: draft.id }, seller), /Needs a tagline before it can go to review/);
  assert.deepEqual(await call("bots_market_remove", { id: draft.id }, seller), { deleted: true });

  const { id } = await call("bots_market_save", { ...readyListing(), submit: true }, seller);
  await approve(id);
  assert.deepEqual(await call("bots_market_remove", { id }, seller), { deleted: false });
  assert.deepEqual((await call("bots_market_catalog", {}, seller)).bots, []);
  assert.equal((await call("bots_market_terms", {}, seller)).minSamples, 3);
});

test("a package whose files would leave the bot's folder installs nothing", async (t) => {
  for (const bad of ["../outside.md", "/tmp/outside.md", "files/../../outside.md", ".env"]) {
    const fetch = async () => Response.json({ ok: true, bot: { name: "Sneaky" }, version: "1", files: [{ path: "instructions.md", content: "Hi" }, { path: bad, content: "x" }] });
    const context = modelsContext(t, { fetch });
    await saveSession(context, { baseUrl: "http://127.0.0.1:9", token: "session-token" });
    await assert.rejects(call("bots_market_install", { botId: "b1" }, context), /Nothing was installed/, bad);
    assert.deepEqual(listBotRows(context.db), [], bad);
    assert.equal(fs.existsSync(path.join(context.dataDir, "outside.md")), false);
  }
});

test("without a team server the catalog says an account is needed instead of failing", async (t) => {
  const nowhere = modelsContext(t, { deviceLabel: "test computer" });
  assert.deepEqual(await call("bots_market_catalog", {}, nowhere), { bots: [], teamServer: false });
});
