// Agent keys: each AI agent that reads the memory through the MCP server can
// carry a key of its own. A key is random, handed out once, kept only as its
// SHA-256 digest, and refused from the moment it is revoked.
import { createHash, randomBytes, randomUUID } from "node:crypto";
import { recordAudit } from "../account/audit_store.js";

const KEY_PREFIX = "tvk_";

function digest(secret) {
  return createHash("sha256").update(secret, "utf8").digest("hex");
}

function newSecret() {
  return KEY_PREFIX + randomBytes(32).toString("base64url");
}

// Each change of an agent key is in the security log, named by its agent.
function logKey(db, action, name, detail) {
  recordAudit(db, { action, category: "credential", severity: action === "credential.issued" ? "info" : "warning", targetType: "agent_key", targetLabel: name, detail });
}

function cleanText(value) {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

export function issueAgentKey(db, { name, client }) {
  const agent = cleanText(name);
  if (agent === null) throw new Error("Name the agent first.");
  const id = randomUUID();
  const secret = newSecret();
  db.prepare("INSERT INTO agent_keys (id, name, client, secret_digest, created_at) VALUES (?, ?, ?, ?, ?)")
    .run(id, agent, cleanText(client), digest(secret), Date.now());
  logKey(db, "credential.issued", agent, { client: cleanText(client) });
  return { id, name: agent, client: cleanText(client), secret };
}

export function listAgentKeys(db) {
  const rows = db.prepare("SELECT id, name, client, created_at, last_used_at, revoked_at FROM agent_keys ORDER BY created_at, rowid").all();
  return rows.map((row) => ({
    id: row.id,
    name: row.name,
    client: row.client,
    status: row.revoked_at === null ? "live" : "revoked",
    createdAt: row.created_at,
    lastUsedAt: row.last_used_at,
  }));
}

// The live key's record, its use noted; null for a key that is unknown or
// revoked.
export function verifyAgentKey(db, secret) {
  if (typeof secret !== "string" || !secret.startsWith(KEY_PREFIX)) return null;
  const row = db.prepare("SELECT id, name, client FROM agent_keys WHERE secret_digest = ? AND revoked_at IS NULL").get(digest(secret));
  if (!row) return null;
  db.prepare("UPDATE agent_keys SET last_used_at = ? WHERE id = ?").run(Date.now(), row.id);
  return row;
}

// The agent a key was given to, live or revoked, so a refused call is still
// attributed; null for a key never issued here.
export function agentKeyHolder(db, secret) {
  if (typeof secret !== "string" || !secret.startsWith(KEY_PREFIX)) return null;
  return db.prepare("SELECT name FROM agent_keys WHERE secret_digest = ?").pluck().get(digest(secret)) ?? null;
}

export function revokeAgentKey(db, id) {
  const changed = db.prepare("UPDATE agent_keys SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL").run(Date.now(), id).changes;
  const row = db.prepare("SELECT name, revoked_at FROM agent_keys WHERE id = ?").get(id);
  if (!row) return { ok: false, error: "There is no such key." };
  if (changed > 0) logKey(db, "credential.revoked", row.name, {});
  // The block holds when the stored key is marked revoked, which every check
  // of a key reads.
  return { ok: true, confirmed: row.revoked_at !== null, alreadyRevoked: changed === 0 };
}

// Revokes the live keys of one client app but `keep`.
export function revokeClientKeys(db, client, keep = null) {
  const names = db.prepare("SELECT name FROM agent_keys WHERE client = ? AND revoked_at IS NULL AND id IS NOT ?").pluck().all(client, keep);
  db.prepare("UPDATE agent_keys SET revoked_at = ? WHERE client = ? AND revoked_at IS NULL AND id IS NOT ?").run(Date.now(), client, keep);
  for (const name of names) logKey(db, "credential.revoked", name, { client });
}

export function rotateAgentKey(db, id) {
  const secret = newSecret();
  const changed = db.prepare("UPDATE agent_keys SET secret_digest = ?, last_used_at = NULL WHERE id = ? AND revoked_at IS NULL").run(digest(secret), id).changes;
  if (changed === 0) return { ok: false, error: "There is no live key with that id." };
  const row = db.prepare("SELECT name, client FROM agent_keys WHERE id = ?").get(id);
  logKey(db, "credential.rotated", row.name, {});
  return { ok: true, id, name: row.name, client: row.client, secret };
}

export const routes = {
  agent_keys_list: (_params, { db }) => ({ keys: listAgentKeys(db) }),
  agent_key_issue: (params, { db }) => {
    if (cleanText(params.name) === null) return { ok: false, error: "Name the agent first." };
    return { ok: true, ...issueAgentKey(db, params) };
  },
  agent_key_revoke: (params, { db }) => revokeAgentKey(db, String(params.id)),
  agent_key_rotate: (params, { db }) => rotateAgentKey(db, String(params.id)),
};
