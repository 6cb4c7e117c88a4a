import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as auditRoutes } from "../../account/audit_routes.js";
import { issueAgentKey, revokeAgentKey, rotateAgentKey, routes as uncheckedRoutes, verifyAgentKey } from "../../agents/agent_keys.js";
import { agentsContext } from "./agents_fixture.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

test("a key is shown once, kept only as its digest, and refused once revoked", async (t) => {
  const context = agentsContext(t);
  const issued = routes.agent_key_issue({ name: "  Claude Desktop ", client: null }, context);
  assert.equal(issued.ok, true);
  assert.equal(issued.name, "Claude Desktop");
  assert.match(issued.secret, /^tvk_[A-Za-z0-9_-]{43}$/);
  const other = routes.agent_key_issue({ name: "Cursor", client: "cursor" }, context);
  assert.notEqual(other.secret, issued.secret);

  const { keys } = routes.agent_keys_list({}, context);
  assert.deepEqual(keys.map((k) => [k.name, k.client, k.status, k.lastUsedAt]), [
    ["Claude Desktop", null, "live", null],
    ["Cursor", "cursor", "live", null],
  ]);
  assert.doesNotMatch(JSON.stringify(keys), /tvk_/);
  context.db.pragma("wal_checkpoint(TRUNCATE)");
  const stored = Buffer.concat(fs.readdirSync(context.dataDir).map((f) => fs.readFileSync(path.join(context.dataDir, f))));
  assert.equal(stored.includes(issued.secret.slice(4)), false, "the key itself is never stored");

  assert.equal(verifyAgentKey(context.db, issued.secret).name, "Claude Desktop");
  assert.notEqual(routes.agent_keys_list({}, context).keys[0].lastUsedAt, null);
  assert.equal(verifyAgentKey(context.db, `${issued.secret}x`), null);

  assert.deepEqual(routes.agent_key_revoke({ id: issued.id }, context), { ok: true, confirmed: true, alreadyRevoked: false });
  assert.equal(verifyAgentKey(context.db, issued.secret), null);
  assert.equal(routes.agent_keys_list({}, context).keys[0].status, "revoked");
  assert.equal(verifyAgentKey(context.db, other.secret).name, "Cursor", "other keys still work");
  assert.deepEqual(routes.agent_key_revoke({ id: "no-such-id" }, context), { ok: false, error: "There is no such key." });
});

test("rotating replaces the key of the same agent; a revoked key cannot be rotated", async (t) => {
  const context = agentsContext(t);
  const issued = routes.agent_key_issue({ name: "Codex", client: "codex" }, context);
  const rotated = routes.agent_key_rotate({ id: issued.id }, context);
  assert.deepEqual([rotated.ok, rotated.id, rotated.name], [true, issued.id, "Codex"]);
  assert.equal(verifyAgentKey(context.db, issued.secret), null);
  assert.equal(verifyAgentKey(context.db, rotated.secret).id, issued.id);
  routes.agent_key_revoke({ id: issued.id }, context);
  assert.equal(routes.agent_key_rotate({ id: issued.id }, context).ok, false);
});

test("a key needs a name", async (t) => {
  const context = agentsContext(t);
  for (const name of [null, "", "   "]) assert.deepEqual(routes.agent_key_issue({ name, client: null }, context), { ok: false, error: "Name the agent first." });
  assert.throws(() => routes.agent_key_issue({ name: 7, client: null }, context), { message: "bad_request: name must be string or null" });
  assert.deepEqual(routes.agent_keys_list({}, context).keys, []);
});

test("making, changing and turning off a key are in the security log's Keys under the agent's name", (t) => {
  const { db } = agentsContext(t);
  const issued = issueAgentKey(db, { name: "Scout", client: "codex" });
  rotateAgentKey(db, issued.id);
  revokeAgentKey(db, issued.id);
  revokeAgentKey(db, issued.id);
  const keys = auditRoutes.audit_list({ category: "credential" }, { db }).events;
  assert.deepEqual(keys.map((e) => [e.action, e.targetLabel]), [
    ["credential.revoked", "Scout"], ["credential.rotated", "Scout"], ["credential.issued", "Scout"],
  ]);
  assert.ok(!JSON.stringify(keys).includes(issued.secret));
});
