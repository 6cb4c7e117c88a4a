// Company brains: a package of chosen memories and setup, saved as a zip in
// the data folder and published to the signed-in user's active team; and the
// subscriptions to brains of that team server, whose memories are applied
// to the store and taken out again when the subscription ends or moves to a
// newer version. A brain is read only from the signed-in team server.
import { isLocalOnly } from "../core/storage_mode.js";
import fs from "node:fs";
import path from "node:path";
import { writeFileAtomic } from "../core/atomic_file.js";
import { recordAudit } from "./audit_store.js";
import { readSession } from "./session.js";
import { NotSignedIn, sessionRequest } from "./team_client.js";
import { secretCategories } from "../../data/secret_rule.mjs";

const BRAIN_EXTRACTOR = "brain";

// The zip may only be written inside the data folder, links included.
function destinationInDataFolder(context, destZip) {
  const root = fs.realpathSync(context.dataDir);
  const target = path.resolve(root, destZip);
  let parent;
  try {
    parent = fs.realpathSync(path.dirname(target));
  } catch {
    return null;
  }
  const inside = (p) => p === root || p.startsWith(root + path.sep);
  if (!inside(target) || !inside(parent) || !target.endsWith(".zip")) return null;
  return path.join(parent, path.basename(target));
}

function memoriesToPublish(db, chosen) {
  const byId = db.prepare("SELECT text, kind FROM memories WHERE id = ? AND status = 'active'");
  const list = Array.isArray(chosen) ? chosen : [];
  return list
    .map((entry) => {
      if (Number.isSafeInteger(entry)) return byId.get(entry) ?? null;
      if (typeof entry === "string") return { text: entry, kind: "fact" };
      if (entry && typeof entry.text === "string") return { text: entry.text, kind: typeof entry.kind === "string" ? entry.kind : "fact" };
      if (entry && Number.isSafeInteger(entry.id)) return byId.get(entry.id) ?? null;
      return null;
    })
    .filter((memory) => memory && memory.text.trim() !== "");
}

async function activeTeamId(context) {
  const { teams, activeTeamId } = await sessionRequest(context, "GET", "/v1/teams");
  const id = activeTeamId ?? teams?.[0]?.id;
  if (!id) throw new Error("Join or create a team before publishing a company brain.");
  return id;
}

// The brain id of an address on the signed-in team server, or an error.
async function brainIdOf(context, url) {
  const session = await readSession(context);
  if (!session) throw new NotSignedIn();
  const prefix = `${session.baseUrl}/v1/brains/`;
  const id = typeof url === "string" && url.startsWith(prefix) ? url.slice(prefix.length) : "";
  if (!/^[A-Za-z0-9_-]{1,100}$/.test(id)) throw new Error("This brain is not on the team server you are signed in to.");
  return id;
}

const fetchBrain = (context, id) => sessionRequest(context, "GET", `/v1/brains/${encodeURIComponent(id)}`);

// Replaces what an earlier version of the brain brought with this version's memories.
function applyBrain(db, brain, memories, now) {
  const brought = db.prepare("SELECT memory_id FROM company_brain_memories WHERE brain_id = ?").pluck();
  const removeMemory = db.prepare("DELETE FROM memories WHERE id = ?");
  const insert = db.prepare(
    "INSERT INTO memories (text, kind, status, source_title, created_at, updated_at, extractor) VALUES (?, ?, 'active', ?, ?, ?, ?)",
  );
  const link = db.prepare("INSERT INTO company_brain_memories (brain_id, memory_id) VALUES (?, ?)");
  return db.transaction(() => {
    const old = brought.all(brain.id);
    for (const id of old) removeMemory.run(id);
    db.prepare("DELETE FROM company_brain_memories WHERE brain_id = ?").run(brain.id);
    for (const memory of memories)
      link.run(brain.id, Number(insert.run(memory.text, memory.kind ?? "fact", brain.name, now, now, BRAIN_EXTRACTOR).lastInsertRowid));
    db.prepare(
      `INSERT INTO company_brain_subscriptions (brain_id, url, name, version, subscribed_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)
       ON CONFLICT (brain_id) DO UPDATE SET name = excluded.name, version = excluded.version, updated_at = excluded.updated_at`,
    ).run(brain.id, brain.url, brain.name, brain.version, now, now);
    return { removed: old.length, added: memories.length };
  })();
}

function rollBack(db, brainId) {
  return db.transaction(() => {
    const ids = db.prepare("SELECT memory_id FROM company_brain_memories WHERE brain_id = ?").pluck().all(brainId);
    const removeMemory = db.prepare("DELETE FROM memories WHERE id = ?");
    for (const id of ids) removeMemory.run(id);
    db.prepare("DELETE FROM company_brain_memories WHERE brain_id = ?").run(brainId);
    db.prepare("DELETE FROM company_brain_subscriptions WHERE brain_id = ?").run(brainId);
    return ids.length;
  })();
}

const packageMemories = (pack) =>
  (Array.isArray(pack?.memories) ? pack.memories : []).filter((m) => m && typeof m.text === "string" && m.text.trim() !== "");

const failure = (error) => ({ ok: false, error: error.message });
const answered = (work) => async (params, context) => {
  try {
    return await work(params ?? {}, context);
  } catch (error) {
    return failure(error);
  }
};

export const routes = {
  company_brain_publishable_memories(params, context) {
    const q = typeof params?.q === "string" ? params.q.trim().toLowerCase() : "";
    const pattern = `%${q.replace(/[\\%_]/g, (c) => `\\${c}`)}%`;
    const memories = context.db
      .prepare(
        `SELECT id, text, kind, created_at AS createdAt FROM memories
         WHERE status = 'active' AND coalesce(extractor, '') NOT IN ('brain', 'cloud') AND lower(text) LIKE ? ESCAPE '\\'
         ORDER BY id DESC LIMIT 500`,
      )
      .all(pattern);
    return { ok: true, memories };
  },

  company_brain_publish: answered(async (params, context) => {
    const name = typeof params.name === "string" ? params.name.trim() : "";
    if (!name) return { ok: false, error: "Give the brain a name." };
    const destination = typeof params.destZip === "string" ? destinationInDataFolder(context, params.destZip) : null;
    if (!destination) return { ok: false, error: "A company brain is saved only as a .zip inside Tavro's data folder." };
    const version = Number.isSafeInteger(params.version) && params.version >= 1 ? params.version : 1;
    // What leaves the machine passes the one secret rule: a memory holding a
    // secret stays here; one in the name, description or selection stops it.
    for (const [label, value] of [["name", name], ["description", params.description ?? ""], ["selection", params.selection ?? null]])
      if (secretCategories(value).length > 0) return { ok: false, error: `The ${label} looks like it holds a secret. Take it out and publish again.` };
    const chosen = memoriesToPublish(context.db, params.memories);
    const memories = chosen.filter((memory) => secretCategories(memory.text).length === 0);
    const pack = {
      format: "tavro-company-brain", name, description: params.description ?? "", version, memories,
      setup: { selection: params.selection ?? null, includeMcp: params.includeMcp === true },
    };
    // In local mode the brain is saved here and goes to no team server.
    const teamId = !isLocalOnly(context.db) && (await readSession(context)) ? await activeTeamId(context) : null;
    const { strToU8, zipSync } = await import("fflate");
    writeFileAtomic(destination, zipSync({ "brain.json": strToU8(JSON.stringify(pack, null, 2)) }), { mode: 0o600 });
    let published = { brainId: null, url: null };
    if (teamId) {
      const prior = context.db.prepare("SELECT brain_id FROM company_brains_published WHERE name = ?").pluck().get(name);
      published = await sessionRequest(context, "POST", "/v1/brains", {
        body: { teamId, name, description: pack.description, version, package: pack, brainId: prior ?? undefined },
      });
      context.db
        .prepare("INSERT INTO company_brains_published (name, brain_id, version) VALUES (?, ?, ?) ON CONFLICT (name) DO UPDATE SET brain_id = excluded.brain_id, version = excluded.version")
        .run(name, published.brainId, version);
    }
    recordAudit(context.db, { action: "sharing.brain_published", targetType: "brain", targetLabel: name, detail: { version, memories: memories.length } });
    return {
      ok: true, path: destination, count: memories.length, version, brainId: published.brainId, url: published.url,
      secretsLeftOut: chosen.length - memories.length + (published.secretsRefused ?? 0),
    };
  }),

  company_brain_preview: answered(async (params, context) => {
    const { brain, package: pack } = await fetchBrain(context, await brainIdOf(context, params.url));
    const local = context.db.prepare("SELECT version FROM company_brain_subscriptions WHERE brain_id = ?").pluck().get(brain.id);
    return { ok: true, brain, memories: packageMemories(pack), setup: pack?.setup ?? null, subscribedVersion: local ?? null };
  }),

  // Decisions: { memories: false } subscribes without bringing the memories in.
  company_brain_subscribe: answered(async (params, context) => {
    const { brain, package: pack } = await fetchBrain(context, await brainIdOf(context, params.url));
    const memories = params.decisions?.memories === false ? [] : packageMemories(pack);
    const before = context.db.prepare("SELECT version FROM company_brain_subscriptions WHERE brain_id = ?").pluck().get(brain.id);
    await sessionRequest(context, "PUT", `/v1/brains/${encodeURIComponent(brain.id)}/subscription`, { body: { version: brain.version } });
    const applied = applyBrain(context.db, brain, memories, (context.now ?? Date.now)());
    recordAudit(context.db, {
      action: before === undefined ? "sharing.brain_subscribed" : "sharing.brain_updated", targetType: "brain", targetLabel: brain.name,
      detail: { version: brain.version, from: before ?? null, ...applied },
    });
    return { ok: true, brainId: brain.id, url: brain.url, version: brain.version, ...applied };
  }),

  company_brain_list: answered(async (_params, context) => {
    const { subscriptions } = await sessionRequest(context, "GET", "/v1/brains/subscriptions");
    const count = context.db.prepare("SELECT COUNT(*) FROM company_brain_memories WHERE brain_id = ?").pluck();
    return { ok: true, subscriptions: subscriptions.map((s) => ({ ...s, memoryCount: count.get(s.brainId) })) };
  }),

  company_brain_check_updates: answered(async (params, context) => {
    const { updates } = await sessionRequest(context, "GET", "/v1/brains/updates");
    const chosen = params.url ? updates.filter((u) => u.url === params.url) : updates;
    for (const update of chosen)
      recordAudit(context.db, { action: "sharing.brain_update_available", actorType: "system", actorName: "Tavro", targetType: "brain", targetLabel: update.name, detail: { version: update.version, latestVersion: update.latestVersion } });
    return { ok: true, updates: chosen };
  }),

  company_brain_unsubscribe: answered(async (params, context) => {
    const id = await brainIdOf(context, params.url);
    await sessionRequest(context, "DELETE", `/v1/brains/${encodeURIComponent(id)}/subscription`).catch((error) => {
      if (error.status !== 404) throw error;
    });
    const name = context.db.prepare("SELECT name FROM company_brain_subscriptions WHERE brain_id = ?").pluck().get(id) ?? id;
    let removed = 0;
    if (params.rollbackSetup !== false) removed = rollBack(context.db, id);
    else context.db.transaction(() => {
      context.db.prepare("DELETE FROM company_brain_memories WHERE brain_id = ?").run(id);
      context.db.prepare("DELETE FROM company_brain_subscriptions WHERE brain_id = ?").run(id);
    })();
    recordAudit(context.db, { action: "sharing.brain_unsubscribed", targetType: "brain", targetLabel: name, detail: { rolledBack: params.rollbackSetup !== false, removed } });
    return { ok: true, removed };
  }),

  company_brain_memories(params, context) {
    const rows = context.db
      .prepare(
        `SELECT m.id, m.text, m.kind, s.url, s.name AS brain FROM company_brain_memories b
         JOIN memories m ON m.id = b.memory_id JOIN company_brain_subscriptions s ON s.brain_id = b.brain_id
         WHERE ? = '' OR s.url = ? ORDER BY m.id`,
      )
      .all(params?.url ?? "", params?.url ?? "");
    return { ok: true, memories: rows };
  },
};
