// "List on the Marketplace" against a real team server: a pack listed from
// one data folder is found by another person browsing the marketplace, its
// code opens there without the secrets of the setup, and without the team
// server the lister still sees their own listing.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as handlers } from "../../packs/index.js";
import { MARKETPLACE } from "../../packs/catalogue.js";
import { accountContext, signInByCode, teamServer } from "../account/team_server.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(handlers);
const route = (name, params, context) => routes[name](params, context);

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

test("a pack listed by one person is on the marketplace of another, and its code opens there without secrets", async (t) => {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  const bo = accountContext(t, server);
  await signInByCode(ada, mail, "ada@packs.test");
  write(path.join(ada.home, ".claude", "skills", "brief", "SKILL.md"), "---\nname: brief\n---\nWrite a one-page brief.\n");
  write(path.join(ada.home, ".claude.json"), JSON.stringify({
    mcpServers: { db: { command: "db-mcp", args: ["--url", "postgres://admin:hunter22@db.internal/app"], env: { STRIPE_KEY: "rk_live_abcdefghijklmnop" } } },
  }));
  const selection = { agents: false, skills: true, commands: false, mcp: true, includeMcp: ["db"], listed: true, category: "Writing" };
  const made = await route("share_link_create", { selection, name: "Brief kit", description: null }, ada);
  assert.deepEqual([made.ok, made.listed, made.listError], [true, true, undefined]);

  const market = (await route("marketplace_list", {}, bo)).packs;
  assert.equal(market.length, MARKETPLACE.packs.length + 1, "bo is not even signed in, and sees it");
  const entry = market.find((pack) => pack.name === "Brief kit");
  assert.deepEqual([entry.category, entry.itemCount], ["Writing", 2]);
  const opened = await route("pack_by_code", { code: entry.code }, bo);
  assert.deepEqual(opened.items.map((item) => `${item.type}:${item.name}`), ["skill:brief", "mcp:db"]);
  const carried = JSON.stringify(opened.items);
  for (const secret of ["hunter22", "rk_live_"]) assert.equal(carried.includes(secret), false, secret);

  ada.fetch = () => Promise.reject(new TypeError("fetch failed"));
  const offline = (await route("marketplace_list", {}, ada)).packs;
  assert.deepEqual(offline.at(-1).creator, { name: "You", handle: "" }, "the lister's own listing, from this data folder");
});
