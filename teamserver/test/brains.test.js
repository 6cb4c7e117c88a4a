import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";

eachEngine((env) => {
  test("a company brain is published, subscribed to, updated and left", async () => {
    const server = await env.start();
    const author = await env.signUp(server, "author@brain.test");
    const teamId = (await server.call("POST", "/v1/teams", { token: author, body: { name: "Brainy" } })).body.team.id;
    const { code } = (await server.call("GET", `/v1/teams/${teamId}/join`, { token: author })).body;
    const reader = await env.signUp(server, "reader@brain.test");
    await server.call("POST", "/v1/invites/accept", { token: reader, body: { code } });

    const pkg = { memories: [{ text: "We ship on Tuesdays" }] };
    const published = await server.call("POST", "/v1/brains", { token: author, body: { teamId, name: "Handbook", package: pkg } });
    const { brainId } = published.body;
    assert.equal(published.body.url, `${server.context.config.publicUrl}/v1/brains/${brainId}`);
    const fetched = await server.call("GET", `/v1/brains/${brainId}`, { token: reader });
    assert.deepEqual([fetched.body.brain.version, fetched.body.brain.publisherName, fetched.body.package], [1, "author@brain.test", pkg]);

    await server.call("PUT", `/v1/brains/${brainId}/subscription`, { token: reader, body: {} });
    assert.deepEqual((await server.call("GET", "/v1/brains/updates", { token: reader })).body.updates, []);
    const stale = await server.call("POST", "/v1/brains", { token: author, body: { teamId, brainId, name: "Handbook", version: 1, package: pkg } });
    assert.deepEqual([stale.status, stale.body.error], [409, "the new version must be above 1"]);
    const byReader = await server.call("POST", "/v1/brains", { token: reader, body: { teamId, brainId, name: "Mine now", version: 9, package: {} } });
    assert.equal(byReader.status, 403);
    await server.call("POST", "/v1/brains", { token: author, body: { teamId, brainId, name: "Handbook", version: 2, package: { memories: [] } } });
    const updates = (await server.call("GET", "/v1/brains/updates", { token: reader })).body.updates;
    assert.deepEqual(updates.map((u) => [u.name, u.version, u.latestVersion]), [["Handbook", 1, 2]]);
    await server.call("PUT", `/v1/brains/${brainId}/subscription`, { token: reader, body: { version: 2 } });
    assert.deepEqual((await server.call("GET", "/v1/brains/updates", { token: reader })).body.updates, []);
    assert.equal((await server.call("DELETE", `/v1/brains/${brainId}/subscription`, { token: reader })).status, 200);
    assert.deepEqual((await server.call("GET", "/v1/brains/subscriptions", { token: reader })).body.subscriptions, []);

    const log = await server.call("POST", "/v1/audit/query", { token: reader, body: { filter: { category: "sharing" } } });
    assert.deepEqual(log.body.events.map((e) => e.action).filter((a) => a.startsWith("sharing.brain_")).reverse(), [
      "sharing.brain_subscribed", "sharing.brain_updated", "sharing.brain_unsubscribed",
    ]);
  });

  test("a brain passes the secret rule: a memory holding a secret is left out, a secret elsewhere refuses the publish", async () => {
    const server = await env.start();
    const author = await env.signUp(server, "author@secret.test");
    const teamId = (await server.call("POST", "/v1/teams", { token: author, body: { name: "Keys" } })).body.team.id;
    const key = "sk_live_51HqLyjWDarjtT1zdp7dcABCDEFGHIJKLMNOP";
    const publish = (body) => server.call("POST", "/v1/brains", { token: author, body: { teamId, name: "Handbook", ...body } });
    const memories = [{ text: "We ship on Tuesdays", kind: "fact" }, { text: `The Stripe key is ${key}`, kind: "fact" }, { text: "Deploys go through postgres://app:hunter22@db.internal/prod", kind: "fact" }];
    const published = await publish({ package: { format: "tavro-company-brain", memories } });
    assert.deepEqual([published.status, published.body.secretsRefused, published.body.refused.map((r) => r.index)], [200, 2, [1, 2]]);
    const fetched = await server.call("GET", `/v1/brains/${published.body.brainId}`, { token: author });
    assert.deepEqual(fetched.body.package.memories, [memories[0]]);
    assert.ok(!JSON.stringify(fetched.body).includes(key));

    for (const [label, body] of [
      ["name", { name: `Handbook ${key}`, package: { memories: [] } }],
      ["description", { description: `use ${key}`, package: { memories: [] } }],
      ["package", { package: { memories: [], setup: { selection: { agents: [key] } } } }],
    ]) {
      const refused = await publish(body);
      assert.equal(refused.status, 400, label);
      assert.match(refused.body.error, new RegExp(`^${label} looks like it holds a secret`), label);
    }
    const log = await server.call("POST", "/v1/audit/query", { token: author, body: { filter: { action: "sharing.secrets_refused" } } });
    assert.equal(log.body.events.length, 1);
  });
});
