// One sync of the memory store with the team server's cloud copy. Each
// memory is known there by a key: a memory drawn from a note by its note and
// the wording the note gave, so the same note built on two computers gives
// one item; any other memory by this computer's id and the memory's own, or
// the key it arrived under. Its whole record travels (text, kind, status,
// source note and title, dates, entities). A memory that changed since the
// last sync is pushed on the version it was last synced at; one that is gone
// is pushed as deleted. What the cloud copy sends back (other computers'
// changes, and the cloud's side of a conflict it kept) is applied to the
// store in one transaction. The bookkeeping (items and cursor) belongs to
// one account on one team server, so another account starts fresh.
import { createHash } from "node:crypto";
import { getSetting, setSetting } from "../core/settings.js";
import { entityFinder } from "../memories/store.js";
import { recordAudit } from "./audit_store.js";
import { deviceId, registerDevice } from "./device.js";
import { readSession } from "./session.js";
import { NotSignedIn, sessionRequest, TeamServerError } from "./team_client.js";

const SYNC_SETTING = "account.cloudSync";
const BATCH = 1000;
const EMPTY_STATE = { cursor: 0, lastSyncAt: null, lastError: null, cloudCounts: null, result: null, choice: null };
export const SEPARATE_TEXT = "This computer keeps its memories to itself. Choose to share one set of memories with your other computers to sync.";

// The account a sync belongs to: the team server and the user on it.
export const scopeOf = (session) => (session?.baseUrl && session.user?.id ? `${session.baseUrl} ${session.user.id}` : null);

export function syncState(db, scope) {
  if (!scope) return { ...EMPTY_STATE };
  return { ...EMPTY_STATE, ...(getSetting(db, SYNC_SETTING)?.[scope] ?? {}) };
}

// This computer's answer to whether it shares its memories with the user's
// others, as the team server last gave it.
export function recordChoice(db, scope, choice) {
  if (scope) saveState(db, scope, { choice: choice === "unified" || choice === "separate" ? choice : null });
}

export const keepsToItself = (db, scope) => syncState(db, scope).choice === "separate";

function saveState(db, scope, change) {
  const all = getSetting(db, SYNC_SETTING) ?? {};
  all[scope] = { ...syncState(db, scope), ...change };
  setSetting(db, SYNC_SETTING, all);
}

const hasColumn = (db, table, column) => db.prepare(`SELECT 1 FROM pragma_table_info('${table}') WHERE name = ?`).get(column) !== undefined;

// The wording the note gave, where the store keeps it apart from the text
// the user may have changed; else the text.
const drawnOf = (row) => row.drawn_text ?? row.text;

export function noteKey(sourcePath, drawn) {
  return `note:${createHash("sha256").update(`${sourcePath}\u0000${drawn}`).digest("hex").slice(0, 40)}`;
}

function entitiesByMemory(db) {
  const rows = db
    .prepare("SELECT x.memory_id, e.name, e.type FROM memory_mentions x JOIN memory_entities e ON e.id = x.entity_id ORDER BY x.memory_id, e.name, e.type")
    .all();
  const byMemory = new Map();
  for (const row of rows) {
    if (!byMemory.has(row.memory_id)) byMemory.set(row.memory_id, []);
    byMemory.get(row.memory_id).push({ name: row.name, type: row.type });
  }
  return byMemory;
}

// The record as it travels: members in a fixed order, so two computers
// holding the same memory send the same bytes.
function contentOf(row, entities) {
  return {
    text: row.text, kind: row.kind, status: row.status,
    sourcePath: row.source_path ?? null, sourceTitle: row.source_title ?? null,
    noteDate: row.note_date ?? null, noteDateSource: row.note_date_source ?? null,
    confidence: row.confidence ?? null, importance: row.importance ?? null,
    entities: entities ?? [],
  };
}

function memoryContent(db, id) {
  const row = db.prepare("SELECT * FROM memories WHERE id = ?").get(id);
  const entities = db
    .prepare("SELECT e.name, e.type FROM memory_mentions x JOIN memory_entities e ON e.id = x.entity_id WHERE x.memory_id = ? ORDER BY e.name, e.type")
    .all(id);
  return contentOf(row, entities);
}

function localChanges(db, scope, device) {
  const items = db.prepare("SELECT * FROM cloud_sync_items WHERE scope = ?").all(scope);
  const byMemory = new Map(items.filter((item) => item.memory_id !== null).map((item) => [item.memory_id, item]));
  const byKey = new Map(items.map((item) => [item.key, item]));
  const rows = db.prepare("SELECT * FROM memories ORDER BY id").all();
  const live = new Set(rows.map((row) => row.id));
  const entities = entitiesByMemory(db);
  const rebind = db.prepare("UPDATE cloud_sync_items SET memory_id = ? WHERE scope = ? AND key = ?");
  const used = new Set();
  const changes = [];
  for (const row of rows) {
    let item = byMemory.get(row.id);
    let key = item?.key;
    if (!item && row.source_path != null) {
      const natural = noteKey(row.source_path, drawnOf(row));
      const known = byKey.get(natural);
      const heldElsewhere = used.has(natural) || (known?.memory_id != null && live.has(known.memory_id));
      if (!heldElsewhere) {
        key = natural;
        // A rebuild gave the note's memory a new row: it is the same item.
        if (known) {
          rebind.run(row.id, scope, natural);
          item = { ...known, memory_id: row.id };
        }
      }
    }
    key ??= `${device}:${row.id}`;
    used.add(key);
    const content = contentOf(row, entities.get(row.id));
    if (item && item.content === JSON.stringify(content)) continue;
    changes.push({
      key, content, changedAt: row.updated_at ?? row.created_at,
      baseVersion: item?.version ?? byKey.get(key)?.version ?? 0, memoryId: row.id,
    });
  }
  for (const item of items)
    if (item.memory_id !== null && !live.has(item.memory_id) && !used.has(item.key))
      changes.push({ key: item.key, content: null, deleted: true, changedAt: Date.now(), baseVersion: item.version, memoryId: null });
  return changes;
}

function applyAnswer(db, scope, sent, answer, now) {
  const byKey = new Map(sent.map((change) => [change.key, change]));
  const counts = { pushed: 0, inserted: 0, updated: 0, deleted: 0, conflicts: answer.conflicts?.length ?? 0 };
  const itemOf = db.prepare("SELECT * FROM cloud_sync_items WHERE scope = ? AND key = ?");
  const keep = db.prepare(
    `INSERT INTO cloud_sync_items (scope, key, memory_id, version, content) VALUES (?, ?, ?, ?, ?)
     ON CONFLICT (scope, key) DO UPDATE SET memory_id = excluded.memory_id, version = excluded.version, content = excluded.content`,
  );
  const drawn = hasColumn(db, "memories", "drawn_text");
  const insert = db.prepare(
    `INSERT INTO memories (text, kind, status, source_path, source_title, note_date, note_date_source, confidence,
       importance, created_at, updated_at, extractor${drawn ? ", drawn_text" : ""})
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'cloud'${drawn ? ", ?" : ""})`,
  );
  const update = db.prepare(
    `UPDATE memories SET text = ?, kind = ?, status = ?, source_path = ?, source_title = ?, note_date = ?,
       note_date_source = ?, confidence = ?, importance = ?, updated_at = ? WHERE id = ?`,
  );
  const remove = db.prepare("DELETE FROM memories WHERE id = ?");
  const exists = db.prepare("SELECT 1 FROM memories WHERE id = ?").pluck();
  const unmention = db.prepare("DELETE FROM memory_mentions WHERE memory_id = ?");
  const mention = db.prepare("INSERT OR IGNORE INTO memory_mentions (memory_id, entity_id) VALUES (?, ?)");
  const entityId = entityFinder(db);
  const sameNote = db.prepare(
    `SELECT * FROM memories m WHERE source_path = ?
       AND NOT EXISTS (SELECT 1 FROM cloud_sync_items s WHERE s.scope = ? AND s.memory_id = m.id) ORDER BY id`,
  );
  // A memory this computer drew from the same note with the same wording is
  // the incoming item, not a second copy of it.
  const drawnHere = (key, content) =>
    typeof content.sourcePath === "string" ? sameNote.all(content.sourcePath, scope).find((row) => noteKey(row.source_path, drawnOf(row)) === key)?.id ?? null : null;
  db.transaction(() => {
    for (const { key, version } of answer.accepted ?? []) {
      const change = byKey.get(key);
      if (!change) continue;
      keep.run(scope, key, change.memoryId, version, JSON.stringify(change.content));
      counts.pushed += 1;
    }
    const incoming = [...(answer.pulled ?? [])];
    for (const conflict of answer.conflicts ?? []) if (conflict.kept === "cloud" && conflict.cloud) incoming.push({ key: conflict.key, ...conflict.cloud });
    for (const item of incoming) {
      const known = itemOf.get(scope, item.key);
      if (known && known.version >= item.version) continue;
      const content = item.content ?? {};
      const candidate = known?.memory_id ?? byKey.get(item.key)?.memoryId ?? null;
      const alive = candidate !== null && exists.get(candidate) ? candidate : null;
      if (item.deleted) {
        if (alive !== null) {
          remove.run(alive);
          counts.deleted += 1;
        }
        keep.run(scope, item.key, null, item.version, "null");
        continue;
      }
      if (typeof content.text !== "string" || content.text === "") continue;
      const fields = [
        content.text, content.kind ?? "fact", content.status ?? "active", content.sourcePath ?? null, content.sourceTitle ?? null,
        content.noteDate ?? null, content.noteDateSource ?? null, content.confidence ?? null, content.importance ?? null,
      ];
      let memoryId = alive ?? drawnHere(item.key, content);
      if (memoryId !== null) {
        update.run(...fields, now, memoryId);
        counts.updated += 1;
      } else {
        const values = [...fields, item.changedAt ?? now, now];
        if (drawn) values.push(content.sourcePath ? content.text : null);
        memoryId = Number(insert.run(...values).lastInsertRowid);
        counts.inserted += 1;
      }
      unmention.run(memoryId);
      for (const entity of Array.isArray(content.entities) ? content.entities : [])
        if (typeof entity?.name === "string" && entity.name.trim() !== "")
          mention.run(memoryId, entityId({ name: entity.name, type: typeof entity.type === "string" ? entity.type : "topic" }));
      keep.run(scope, item.key, memoryId, item.version, JSON.stringify(memoryContent(db, memoryId)));
    }
    saveState(db, scope, { cursor: answer.cursor ?? syncState(db, scope).cursor });
  })();
  return counts;
}

// Runs one sync to its end and answers its counts; its outcome, or its
// error, is kept for the status of the account it ran for.
export async function syncNow(context) {
  const { db } = context;
  const now = () => (context.now ?? Date.now)();
  const scope = scopeOf(await readSession(context));
  if (!scope) throw new NotSignedIn();
  if (keepsToItself(db, scope)) throw new TeamServerError(SEPARATE_TEXT);
  try {
    const device = await registerDevice(context);
    const total = { pushed: 0, inserted: 0, updated: 0, deleted: 0, conflicts: 0 };
    const changes = localChanges(db, scope, deviceId(context));
    let offset = 0;
    do {
      const batch = changes.slice(offset, offset + BATCH);
      offset += BATCH;
      const answer = await sessionRequest(context, "POST", "/v1/cloud/sync", {
        body: {
          deviceId: device,
          since: syncState(db, scope).cursor,
          changes: batch.map(({ memoryId, ...change }) => change),
        },
      });
      const counts = applyAnswer(db, scope, batch, answer, now());
      for (const key of Object.keys(total)) total[key] += counts[key];
    } while (offset < changes.length);
    const status = await sessionRequest(context, "GET", "/v1/cloud/status", { query: { deviceId: device } }).catch(() => null);
    if (total.inserted + total.updated > 0)
      recordAudit(db, { action: "memory.bulk_added", actorType: "system", actorName: "Tavro", targetType: "memory", source: "sync", detail: { inserted: total.inserted, updated: total.updated } });
    saveState(db, scope, { lastSyncAt: now(), lastError: null, cloudCounts: status?.cloudCounts ?? syncState(db, scope).cloudCounts, result: total });
    return total;
  } catch (error) {
    saveState(db, scope, { lastError: error.message });
    throw error;
  }
}
