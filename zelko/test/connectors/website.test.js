// The website connector against a small local website: a site read once
// and then found unchanged, a changed page read again, robots.txt and the
// read's bounds obeyed, a status that answers while a read is held up, and
// automatic re-reads that the user's switch alone turns on and off.
import assert from "node:assert/strict";
import fs from "node:fs";
import { test } from "node:test";
import { autoReadDue, DAY_MS } from "../../connectors/auto_read.js";
import { READERS } from "../../connectors/index.js";
import { isPublicAddress } from "../../connectors/public_web.js";
import { connectorContext, fakeWebsite, html } from "./fakes.js";

const ABOUT = "Acme Widgets sells durable garden tools to small farms. Our founders started the company in Leeds.";
const PRICING = "The basic plan costs twenty pounds each month for every farm.";
const TEAM = "Our support team answers every question within one working day.";

function threePages() {
  return {
    "/": html("Acme Widgets | Home", `<p>${ABOUT}</p>`, ["/pricing", "/team", "https://elsewhere.test/x", "/blog/post-1", "/logo.png"]),
    "/pricing": html("Pricing", `<p>${PRICING}</p>`, ["/", "/team#people"]),
    "/team": html("Team", `<p>${TEAM}</p>`, ["/pricing"]),
  };
}

async function addSite(site, call, relationKind = "own") {
  const added = await call("website_connect", { url: site.url, relationKind, relationDetail: null, parentSiteId: null });
  assert.equal(added.ok, true);
  assert.equal("identityWritten" in added, false, "the connect writes no identity");
  return added.siteId;
}

test("a site of three pages is read once, and a second read finds every page unchanged", async (t) => {
  const { call, db } = connectorContext(t);
  const site = await fakeWebsite(t, threePages());
  const siteId = await addSite(site, call);

  const first = await call("website_scan", { mode: "commit", maxPages: null, siteId: null, forceFull: false });
  assert.equal(first.ok, true);
  assert.equal(first.pagesCrawled, 3);
  assert.equal(first.pagesUnchanged, 0);
  assert.ok(first.memoriesInserted >= 3, JSON.stringify(first));
  assert.deepEqual(site.seen.filter((p) => p !== "/robots.txt").sort(), ["/", "/pricing", "/team"]);

  const texts = db.prepare("SELECT text, source_path FROM memories").all();
  assert.ok(texts.some((m) => m.text.includes("twenty pounds")));
  for (const { source_path: file } of texts) {
    assert.match(file, /memory-files\/Sources\/Websites\//);
    assert.ok(fs.existsSync(file));
  }
  assert.equal(texts.some((m) => m.text.includes("script text")), false);

  const second = await call("website_scan", { mode: "commit", siteId, forceFull: false });
  assert.equal(second.ok, true);
  assert.equal(second.pagesCrawled, 3);
  assert.equal(second.pagesUnchanged, 3);
  assert.equal(second.memoriesInserted, 0);
  assert.equal(second.memoriesCarriedForward, first.memoriesInserted);
  assert.equal(db.prepare("SELECT count(*) AS n FROM memories").get().n, texts.length);

  const status = await call("website_status");
  assert.equal(status.connected, true);
  assert.equal(status.siteCount, 1);
  const [record] = status.sites;
  assert.equal(record.brandName, "Acme Widgets");
  assert.equal(record.relationLabel, "I own it");
  assert.equal(record.pageCount, 3);
  assert.equal(record.memoryCount, texts.length);
  assert.deepEqual(record.pages.map((p) => p.skipped), ["unchanged", "unchanged", "unchanged"]);
  assert.equal(record.skippedCount, 1, "the blog post is left out");
});

test("a changed page is read again and only it", async (t) => {
  const { call, db } = connectorContext(t);
  const site = await fakeWebsite(t, threePages());
  await addSite(site, call);
  await call("website_scan", {});
  site.pages["/pricing"] = html("Pricing", "<p>The basic plan now costs thirty pounds each month for every farm.</p>", ["/"]);

  const again = await call("website_scan", {});
  assert.equal(again.pagesUnchanged, 2);
  assert.ok(again.memoriesInserted >= 1);
  const texts = db.prepare("SELECT text FROM memories").all().map((m) => m.text);
  assert.ok(texts.some((text) => text.includes("thirty pounds")));
  assert.equal(texts.some((text) => text.includes("twenty pounds")), false, "the old price is gone");
});

test("robots.txt, the page budget and the byte bound of a page are obeyed", async (t) => {
  const { call, db } = connectorContext(t, { websiteLimits: { pageBytes: 2_000 } });
  const pages = threePages();
  pages["/robots.txt"] = { body: "User-agent: *\nDisallow: /team\n", type: "text/plain" };
  pages["/pricing"] = html("Pricing", `<p>${PRICING}</p><p>${"padding words here ".repeat(500)}</p><p>Hidden tail sentence beyond the bound.</p>`);
  const site = await fakeWebsite(t, pages);
  await addSite(site, call);

  const read = await call("website_scan", {});
  assert.equal(read.pagesCrawled, 2);
  assert.equal(site.seen.includes("/team"), false, "a page robots.txt forbids is never fetched");
  const texts = db.prepare("SELECT text FROM memories").all().map((m) => m.text).join("\n");
  assert.equal(texts.includes("Hidden tail"), false);

  const one = await fakeWebsite(t, threePages());
  const { call: callOne } = connectorContext(t);
  await addSite(one, callOne);
  const limited = await callOne("website_scan", { maxPages: 1 });
  assert.equal(limited.pagesCrawled, 1);
  assert.equal(limited.singlePage, true);
});

test("the answers for addresses and sites that are not there", async (t) => {
  const { call } = connectorContext(t);
  const cases = [
    ["website_connect", { url: null }, { ok: false, error: "no_url" }],
    ["website_connect", { url: "ftp://files.test" }, { ok: false, error: "bad_url" }],
    ["website_connect", { url: "http://" }, { ok: false, error: "bad_url" }],
    ["website_scan", {}, { ok: false, error: "no_url" }],
    ["website_remove_site", { siteId: "nope", deleteMemories: false }, { ok: false, error: "not_found" }],
    ["website_disconnect", { siteId: "nope" }, { ok: false, error: "not_found" }],
    ["website_set_cadence", { days: 0 }, { ok: false, error: "bad_cadence", cadenceDays: 30 }],
  ];
  for (const [route, params, expected] of cases) assert.deepEqual(await call(route, params), expected, route);

  const dead = await call("website_connect", { url: "http://127.0.0.1:9" });
  assert.deepEqual(await call("website_scan", { siteId: dead.siteId }), { ok: false, error: "crawl_error" });
  const status = await call("website_status");
  assert.equal(status.sites[0].lastScanError.error, "crawl_error");
});

test("a status answers while a read is held up, and a second read or a removal waits its turn", async (t) => {
  const { call } = connectorContext(t);
  const site = await fakeWebsite(t, threePages());
  const siteId = await addSite(site, call);
  site.hold("/team");

  const scanning = call("website_scan", {});
  await site.asked("/team");
  const status = await call("website_status");
  assert.equal(status.syncing, true);
  assert.equal(status.sites[0].syncing, true);
  assert.ok(status.sites[0].syncDone >= 2);
  const host = new URL(site.url).host;
  assert.deepEqual(await call("website_scan", {}), { ok: false, error: "already_syncing", busyWith: host });
  assert.deepEqual(await call("website_remove_site", { siteId, deleteMemories: true }),
    { ok: false, error: "already_syncing", busyWith: host });

  site.release("/team");
  assert.equal((await scanning).pagesCrawled, 3);
  assert.equal((await call("website_status")).syncing, false);
});

test("removing a site deletes or keeps its memories, and each site keeps its own", async (t) => {
  const { call, db } = connectorContext(t);
  const first = await fakeWebsite(t, threePages());
  const second = await fakeWebsite(t, { "/": html("Other", "<p>Other Company builds quiet boats for long rivers.</p>") });
  const firstId = await addSite(first, call);
  const secondId = await addSite(second, call, "client");
  await call("website_scan", {});
  const before = db.prepare("SELECT count(*) AS n FROM memories").get().n;
  const kept = (await call("website_status")).sites.find((s) => s.id === secondId).memoryCount;

  const removed = await call("website_remove_site", { siteId: firstId, deleteMemories: true });
  assert.equal(removed.ok, true);
  assert.equal(removed.memoriesDeleted, before - kept);
  assert.equal(db.prepare("SELECT count(*) AS n FROM memories").get().n, kept);
  assert.deepEqual(await call("website_remove_site", { siteId: secondId, deleteMemories: false }),
    { ok: true, memoriesKept: kept });
  assert.equal(db.prepare("SELECT count(*) AS n FROM memories").get().n, kept, "kept memories stay");
});

test("automatic re-reads follow the user's switch and cadence, and no read turns them back on", async (t) => {
  const { call, context } = connectorContext(t);
  const site = await fakeWebsite(t, threePages());
  await addSite(site, call);
  const now = Date.now();

  assert.deepEqual((await call("website_set_auto", { on: false })), { ok: true, auto: false });
  assert.deepEqual(autoReadDue(context, READERS, now + 365 * DAY_MS), []);
  await call("website_scan", {});
  await call("website_connect", { url: site.url });
  assert.equal((await call("website_status")).auto, false, "a read and a reconnect leave the switch off");
  assert.deepEqual(autoReadDue(context, READERS, now + 365 * DAY_MS), []);

  await call("website_set_auto", { on: true });
  await call("website_set_cadence", { days: 2 });
  assert.deepEqual(autoReadDue(context, READERS, now), ["website"]);
  while ((await call("website_status")).syncing) await new Promise((resolve) => setTimeout(resolve, 5));
  assert.deepEqual(autoReadDue(context, READERS, now + DAY_MS), [], "not due before its cadence");
  assert.deepEqual(autoReadDue(context, READERS, now + 2 * DAY_MS), ["website"]);
  while ((await call("website_status")).syncing) await new Promise((resolve) => setTimeout(resolve, 5));
  assert.equal((await call("website_status")).lastAutoAt, now + 2 * DAY_MS);
});

test("a redirect to a loopback service is refused and nothing of it is stored", async (t) => {
  const router = await fakeWebsite(t, { "/admin": html("Router", "<p>the router password is hunter2</p>") });
  const cases = [
    ["the start page redirects", { "/": { location: `${router.url}/admin` } }],
    ["a linked page redirects", { "/": html("Shop", `<p>${ABOUT}</p>`, ["/help"]), "/help": { location: `${router.url}/admin` } }],
    ["a same-site hop leads to another site", { "/": { location: "/next" }, "/next": { location: `${router.url}/admin` } }],
  ];
  for (const [name, pages] of cases) {
    const { call, db } = connectorContext(t);
    const site = await fakeWebsite(t, pages);
    await addSite(site, call);
    await call("website_scan", {});
    const stored = db.prepare("SELECT text FROM memories").all().map((m) => m.text).join("\n");
    assert.equal(stored.includes("hunter2"), false, name);
  }
  assert.deepEqual(router.seen, [], "the loopback service was never asked");
});

test("a name that resolves to a loopback, private or link-local address is never fetched", async (t) => {
  const site = await fakeWebsite(t, threePages());
  const port = new URL(site.url).port;
  for (const address of ["127.0.0.1", "::1", "::ffff:127.0.0.1", "10.1.2.3", "192.168.0.7", "169.254.169.254", "fd00::1", "fe80::1"]) {
    const looked = [];
    const websiteLookup = async (hostname) => {
      looked.push(hostname);
      return [{ address, family: address.includes(":") ? 6 : 4 }];
    };
    const { call, db } = connectorContext(t, { websiteLookup });
    await call("website_connect", { url: `http://shop.test:${port}/` });
    assert.deepEqual(await call("website_scan", {}), { ok: false, error: "crawl_error" }, address);
    assert.ok(looked.every((name) => name === "shop.test") && looked.length > 0);
    assert.equal(db.prepare("SELECT count(*) AS n FROM memories").get().n, 0);
  }
  assert.deepEqual(site.seen, []);
});

test("redirects on the same site are followed, at most five in a row", async (t) => {
  const { call, db } = connectorContext(t);
  const site = await fakeWebsite(t, {
    "/": { location: "/home" },
    "/home": html("Acme Widgets | Home", `<p>${ABOUT}</p>`, ["/a1"]),
    "/a1": { location: "/a2" }, "/a2": { location: "/a3" }, "/a3": { location: "/a4" },
    "/a4": { location: "/a5" }, "/a5": { location: "/a6" }, "/a6": { location: "/a7" },
    "/a7": html("Far", `<p>${PRICING}</p>`),
  });
  await addSite(site, call);
  const read = await call("website_scan", {});
  assert.equal(read.pagesCrawled, 1);
  const stored = db.prepare("SELECT text FROM memories").all().map((m) => m.text).join("\n");
  assert.ok(stored.includes("garden tools"));
  assert.equal(site.seen.includes("/a7"), false, "the sixth redirect is not followed");
});

test("a page is decoded in the charset it declares", async (t) => {
  const { call, db } = connectorContext(t);
  const latin = Buffer.from("<html><head><title>Caf\u00e9</title></head><body><p>Le caf\u00e9 cr\u00e8me co\u00fbte deux " +
    'euros au comptoir.</p><a href="/ru">ru</a></body></html>', "latin1");
  const cyrillic = Buffer.concat([
    Buffer.from('<html><head><meta charset="windows-1251"><title>Shop</title></head><body><p>'),
    Buffer.from([0xcf, 0xf0, 0xe8, 0xe2, 0xe5, 0xf2]),
    Buffer.from(" from the Moscow shop, open every weekday morning.</p></body></html>"),
  ]);
  const site = await fakeWebsite(t, {
    "/": { body: latin, type: "text/html; charset=ISO-8859-1" },
    "/ru": { body: cyrillic, type: "text/html" },
  });
  await addSite(site, call);
  assert.equal((await call("website_scan", {})).pagesCrawled, 2);
  const stored = db.prepare("SELECT text FROM memories").all().map((m) => m.text).join("\n");
  assert.ok(stored.includes("café crème coûte"), stored);
  assert.ok(stored.includes("Привет from the Moscow shop"), stored);
});

test("only public addresses count as the public web", () => {
  const cases = [
    ["8.8.8.8", true], ["2606:4700::1111", true], ["::ffff:8.8.8.8", true],
    ["127.0.0.1", false], ["127.8.9.10", false], ["0.0.0.0", false], ["10.0.0.1", false], ["172.16.5.4", false],
    ["172.32.0.1", true], ["192.168.1.1", false], ["169.254.169.254", false], ["100.64.0.1", false],
    ["::1", false], ["::", false], ["fe80::1", false], ["fe80::1%eth0", false], ["fd12:3456::1", false],
    ["::ffff:127.0.0.1", false], ["::ffff:7f00:1", false], ["::ffff:10.0.0.1", false], ["64:ff9b::a00:1", false],
    ["ff02::1", false], ["not an address", false],
  ];
  for (const [address, expected] of cases) assert.equal(isPublicAddress(address), expected, address);
});
