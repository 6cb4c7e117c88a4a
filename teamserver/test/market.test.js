import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";
import { readyListing } from "./market_listing.js";

const REVIEWER = "review@tavro.test";

eachEngine((env) => {
  const start = () => env.start({ settings: { marketReviewers: [REVIEWER], marketWebUrl: "https://market.tavro.test" } });

  async function liveBot(server, seller, reviewer, extra) {
    const saved = await server.call("POST", "/v1/market/listings", { token: seller, body: { ...readyListing(extra), submit: true } });
    assert.equal(saved.status, 200, JSON.stringify(saved.body));
    const approved = await server.call("POST", `/v1/market/listings/${saved.body.id}/review`, { token: reviewer, body: { decision: "approve" } });
    assert.equal(approved.status, 200, JSON.stringify(approved.body));
    return saved.body.id;
  }

  test("a listing goes from draft through review to the catalog, a buyer installs and rates it", async () => {
    const server = await start();
    const seller = await env.signUp(server, "seller@tavro.test");
    const buyer = await env.signUp(server, "buyer@tavro.test");
    const reviewer = await env.signUp(server, REVIEWER);

    const draft = await server.call("POST", "/v1/market/listings", { token: seller, body: { name: "Invoice Chaser" } });
    assert.deepEqual([draft.status, draft.body.status], [200, "draft"]);
    const mine = (await server.call("GET", "/v1/market/listings", { token: seller })).body.listings;
    assert.deepEqual(mine.map((l) => [l.name, l.status, l.ready, l.problem]), [["Invoice Chaser", "draft", false, "Needs a tagline"]]);
    const early = await server.call("POST", "/v1/market/listings", { token: seller, body: { id: draft.body.id, submit: true } });
    assert.deepEqual([early.status, early.body.error], [400, "Needs a tagline before it can go to review."]);

    const sent = await server.call("POST", "/v1/market/listings", { token: seller, body: { ...readyListing(), id: draft.body.id, submit: true } });
    assert.deepEqual([sent.body.id, sent.body.status], [draft.body.id, "review"]);
    assert.equal((await server.call("GET", "/v1/market/catalog")).body.bots.length, 0, "nothing is live before review");
    assert.equal((await server.call("GET", `/v1/market/listings/${draft.body.id}/preview`, { token: seller })).body.url, `https://market.tavro.test/preview/${draft.body.id}`);
    const byBuyer = await server.call("POST", `/v1/market/listings/${draft.body.id}/review`, { token: buyer, body: { decision: "approve" } });
    assert.equal(byBuyer.status, 403);
    await server.call("POST", `/v1/market/listings/${draft.body.id}/review`, { token: reviewer, body: { decision: "approve" } });

    const [bot] = (await server.call("GET", "/v1/market/catalog")).body.bots;
    assert.deepEqual([bot.name, bot.version, bot.fileList, bot.rating, bot.publisher.name], ["Invoice Chaser", "1", ["instructions.md", "files/template.md"], { count: 0, avg: 0 }, "Ada Works"]);
    const tooEarly = await server.call("PUT", `/v1/market/bots/${bot.id}/rating`, { token: buyer, body: { stars: 5 } });
    assert.equal(tooEarly.status, 403, "only a bot in the library can be rated");

    const pack = await server.call("POST", `/v1/market/bots/${bot.id}/package`, { token: buyer });
    assert.deepEqual([pack.body.version, pack.body.files.map((f) => f.path)], ["1", ["instructions.md", "files/template.md"]]);
    for (const [stars, status] of [[0, 400], [6, 400], [4, 200]])
      assert.equal((await server.call("PUT", `/v1/market/bots/${bot.id}/rating`, { token: buyer, body: { stars, note: " Works well " } })).status, status, `stars ${stars}`);
    const owned = (await server.call("GET", "/v1/market/owned", { token: buyer })).body.purchases;
    assert.deepEqual(owned.map((p) => [p.botId, p.version, p.myRating, p.myNote]), [[bot.id, "1", 4, "Works well"]]);
    assert.deepEqual((await server.call("GET", "/v1/market/catalog")).body.bots[0].rating, { count: 1, avg: 4 });
    const sellerView = (await server.call("GET", "/v1/market/listings", { token: seller })).body.listings[0];
    assert.deepEqual([sellerView.status, sellerView.liveVersion, sellerView.sales, sellerView.rating.notes, sellerView.url],
      ["live", "1", { sales: 1 }, ["Works well"], `https://market.tavro.test/bots/${bot.id}`]);
  });

  test("an update stays in review while the live version sells, and reaches buyers once approved", async () => {
    const server = await start();
    const seller = await env.signUp(server, "seller@tavro.test");
    const reviewer = await env.signUp(server, REVIEWER);
    const id = await liveBot(server, seller, reviewer);

    await server.call("POST", "/v1/market/listings", { token: seller, body: { id, files: [{ path: "instructions.md", content: "Chase harder." }], whatsNew: "Firmer tone" } });
    const pending = (await server.call("GET", "/v1/market/listings", { token: seller })).body.listings[0];
    assert.deepEqual([pending.status, pending.pendingUpdate, pending.liveVersion], ["draft", true, "1"]);
    assert.equal((await server.call("GET", "/v1/market/catalog")).body.bots[0].fileList.length, 2, "buyers still get the live files");

    await server.call("POST", "/v1/market/listings", { token: seller, body: { id, submit: true } });
    await server.call("POST", `/v1/market/listings/${id}/review`, { token: reviewer, body: { decision: "approve" } });
    const [bot] = (await server.call("GET", "/v1/market/catalog")).body.bots;
    assert.deepEqual([bot.version, bot.fileList, bot.changelog[0].note], ["2", ["instructions.md"], "Firmer tone"]);
  });

  test("a listing is refused for what a buyer must never get", async () => {
    const server = await start();
    const seller = await env.signUp(server, "seller@tavro.test");
    const big = `data:image/png;base64,${"A".repeat(Math.ceil((4 * 1024 * 1024 + 10) / 3) * 4)}`;
    const cases = [
      [{ files: [{ path: "instructions.md", content: "Use OPENAI_API_KEY=sk-proj-abcdefghijklmnopqrstuvwx1234" }] }, 400, /looks like a secret \(api key\)/],
      [{ files: [{ path: "../outside.md", content: "x" }] }, 400, /relative path/],
      [{ files: [{ path: ".env", content: "x" }] }, 400, /hidden files/],
      [{ priceCents: 100 }, 400, /priceCents must be 0 or from 500 to 29900/],
      [{ category: "Gambling" }, 400, /category must be one of/],
      [{ samples: [{ type: "image", data: big, caption: "Huge" }] }, 413, /over 4 MB/],
      [{ samples: [{ type: "image", data: "data:text/html;base64,PGI+", caption: "Page" }] }, 400, /not an accepted/],
      [{ publisherWebsite: "javascript:alert(1)" }, 400, /full https address/],
      ...["javascript:alert(1)", "data:text/html,<b>x</b>", "http://video.example/demo.mp4"].map((videoUrl) => [{ videoUrl }, 400, /videoUrl must be a full https address/]),
      [{ name: "X" }, 400, /Give the bot a name first/],
    ];
    for (const [change, status, error] of cases) {
      const answer = await server.call("POST", "/v1/market/listings", { token: seller, body: readyListing(change) });
      assert.equal(answer.status, status, JSON.stringify(change).slice(0, 80));
      assert.match(answer.body.error, error);
    }
    assert.deepEqual((await server.call("GET", "/v1/market/listings", { token: seller })).body.listings, []);
  });

  test("removing deletes a listing buyers never had and unlists one they did; a priced bot is not handed out", async () => {
    const server = await start();
    const seller = await env.signUp(server, "seller@tavro.test");
    const buyer = await env.signUp(server, "buyer@tavro.test");
    const reviewer = await env.signUp(server, REVIEWER);
    const draft = (await server.call("POST", "/v1/market/listings", { token: seller, body: { name: "Never sent" } })).body.id;
    const live = await liveBot(server, seller, reviewer);
    const priced = await liveBot(server, seller, reviewer, { name: "Paid Chaser", priceCents: 2900 });

    const refusedBuy = await server.call("POST", `/v1/market/bots/${priced}/package`, { token: buyer });
    assert.equal(refusedBuy.status, 402);
    assert.equal((await server.call("POST", `/v1/market/bots/${priced}/package`, { token: seller })).status, 200, "the seller gets their own bot");
    await server.call("POST", `/v1/market/bots/${live}/package`, { token: buyer });

    assert.deepEqual((await server.call("DELETE", `/v1/market/listings/${draft}`, { token: seller })).body.deleted, true);
    assert.equal((await server.call("DELETE", `/v1/market/listings/${live}`, { token: buyer })).status, 404, "only the seller removes a listing");
    assert.deepEqual((await server.call("DELETE", `/v1/market/listings/${live}`, { token: seller })).body.deleted, false);
    assert.deepEqual((await server.call("GET", "/v1/market/catalog")).body.bots.map((b) => b.id), [priced]);
    assert.deepEqual((await server.call("GET", "/v1/market/owned", { token: buyer })).body.purchases.map((p) => p.botId), [live], "a buyer keeps an unlisted bot");
    assert.deepEqual((await server.call("GET", "/v1/market/listings", { token: seller })).body.listings.map((l) => l.status), ["unlisted", "live"]);
  });

  test("a seller cannot rate their own bot, and a catalogue video is https only", async () => {
    const server = await start();
    const seller = await env.signUp(server, "seller@tavro.test");
    const reviewer = await env.signUp(server, REVIEWER);
    const botId = await liveBot(server, seller, reviewer, { videoUrl: "https://video.example/demo.mp4" });
    await server.call("POST", `/v1/market/bots/${botId}/package`, { token: seller });
    const own = await server.call("PUT", `/v1/market/bots/${botId}/rating`, { token: seller, body: { stars: 5 } });
    assert.deepEqual([own.status, own.body.error], [403, "you cannot rate your own bot"]);
    assert.deepEqual((await server.call("GET", "/v1/market/catalog")).body.bots[0].video, { url: "https://video.example/demo.mp4" });
    // A live version kept before the rule holds a script address: the catalogue leaves it out.
    const row = await server.context.db.get("SELECT live FROM market_listings WHERE id = ?", [botId]);
    await server.context.db.run("UPDATE market_listings SET live = ? WHERE id = ?", [JSON.stringify({ ...JSON.parse(row.live), videoUrl: "javascript:alert(1)" }), botId]);
    assert.equal("video" in (await server.call("GET", "/v1/market/catalog")).body.bots[0], false);
  });
});
