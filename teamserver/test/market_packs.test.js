import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";

eachEngine((env) => {
  const skill = (name, text) => ({ type: "skill", name, content: text });

  test("a listed setup pack is seen by anyone browsing, replaced by the same name, and taken off only by its owner", async () => {
    const server = await env.start();
    const ada = await env.signUp(server, "ada@packs.test");
    const bo = await env.signUp(server, "bo@packs.test");
    const list = (token, pack) => server.call("POST", "/v1/market/packs", { token, body: { pack } });
    const listed = await list(ada, { name: "Writing kit", description: "Clear prose", category: "Writing", items: [skill("edit", "Cut every word you can.")] });
    assert.equal(listed.status, 200);
    const again = await list(ada, { name: "Writing kit", items: [skill("edit", "Cut."), skill("title", "Short titles.")] });
    assert.equal(again.body.id, listed.body.id, "the same name replaces the listing");

    const browse = await server.call("GET", "/v1/market/packs");
    assert.deepEqual(browse.body.packs.map((entry) => [entry.pack.name, entry.itemCount, entry.creator.name]), [["Writing kit", 2, "A Tavro user"]]);
    assert.ok(!JSON.stringify(browse.body).includes("ada@packs.test"), "an account without a name is not shown by its address");

    assert.equal((await server.call("DELETE", `/v1/market/packs/${listed.body.id}`, { token: bo })).status, 404);
    assert.equal((await server.call("DELETE", `/v1/market/packs/${listed.body.id}`, { token: ada })).status, 200);
    assert.deepEqual((await server.call("GET", "/v1/market/packs")).body.packs, []);
  });

  test("a pack that holds a secret, or is no pack, is refused and nothing is listed", async () => {
    const server = await env.start();
    const ada = await env.signUp(server, "ada@packs.test");
    const key = "sk_live_51HqLyjWDarjtT1zdp7dcABCDEFGHIJKLMNOP";
    const cases = [
      [{ name: "Kit", items: [skill("pay", `Charge with ${key}`)] }, 400, /^the pack looks like it holds a secret/],
      [{ name: "Kit", items: [{ type: "mcp", name: "db", config: { command: "psql", args: ["postgres://app:hunter22@db.internal/prod"] } }] }, 400, /secret/],
      [{ name: "Kit", items: [] }, 400, /^pack.items must not be empty$/],
      [{ items: [skill("a", "b")] }, 400, /^name is required$/],
      ["not a pack", 400, /^pack must be an object$/],
    ];
    for (const [pack, status, error] of cases) {
      const answer = await server.call("POST", "/v1/market/packs", { token: ada, body: { pack } });
      assert.equal(answer.status, status, JSON.stringify(pack));
      assert.match(answer.body.error, error);
    }
    assert.equal((await server.call("POST", "/v1/market/packs", { body: { pack: { name: "Kit", items: [skill("a", "b")] } } })).status, 401);
    assert.deepEqual((await server.call("GET", "/v1/market/packs")).body.packs, []);
  });
});
