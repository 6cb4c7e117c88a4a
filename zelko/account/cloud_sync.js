// One sync of the memory store with the team server's cloud copy. Each
// memory is known there by a key: this computer's id and the memory's own,
// or the key it arrived under. A memory whose text, kind or status changed
// since the last sync is pushed on the version it was last synced at; one
// that is gone is pushed as deleted. What the cloud copy sends back (other
// computers' changes, and the cloud's side of a conflict it kept) is applied
// to the store in one transaction.
import { getSetting, setSetting } from "../core/settings.js";
import { recordAudit } from "./audit_store.js";
import { deviceId, registerDevice } from "./device.js";
import { sessionRequest } from "./team_client.js";

const CURSOR_SETTING = "account.syncCursor";
const STATE_SETTING = "account.syncState";
const BATCH = 1000;

const contentOf = (row) => ({ text: row.text, kind: row.kind, status: row.status });

function localChanges(db, device) {
  const items = new Map(db.prepare("SELECT * FROM cloud_sync_items").all().map((item) => [item.memory_id, item]));
  const changes = [];
  for (const row of db.prepare("SELECT id, text, kind, status, created_at, updated_at FROM memories ORDER BY id").all()) {
    const item = items.get(row.id);
    items.delete(row.id);
    const content = contentOf(row);
    if (item && item.content === JSON.stringify(content)) continue;
    changes.push({
      key: item?.key ?? `${device}:${row.id}`, content, changedAt: row.updated_at ?? row.created_at,
      baseVersion: item?.version ?? 0, memoryId: row.id,
    });
  }
  for (const item of items.values())
    if (item.memory_id !== null)
      changes.push({ key: item.key, content: null, deleted: true, changedAt: Date.now(), baseVersion: item.version, memoryId: null });
  return changes;
}

function applyAnswer(db, sent, answer, now) {
  const byKey = new Map(sent.map((change) => [change.key, change]));
  const counts = { pushed: 0, inserted: 0, updated: 0, deleted: 0, conflicts: answer.conflicts?.length ?? 0 };
  const itemOf = db.prepare("SELECT * FROM cloud_sync_items WHERE key = ?");
  const keep = db.prepare(
    `INSERT INTO cloud_sync_items (key, memory_id, version, content) VALUES (?, ?, ?, ?)
     ON CONFLICT (key) DO UPDATE SET memory_id = excluded.memory_id, version = excluded.version, content = excluded.content`,
  );
  const insert = db.prepare(
    "INSERT INTO memories (text, kind, status, created_at, updated_at, extractor) VALUES (?, ?, ?, ?, ?, 'cloud')",
  );
  const update = db.prepare("UPDATE memories SET text = ?, kind = ?, status = ?, updated_at = ? WHERE id = ?");
  const remove = db.prepare("DELETE FROM memories WHERE id = ?");
  const exists = db.prepare("SELECT 1 FROM memories WHERE id = ?").pluck();
  db.transaction(() => {
    for (const { key, version } of answer.accepted ?? []) {
      const change = byKey.get(key);
      if (!change) continue;
      keep.run(key, change.memoryId, version, JSON.stringify(change.content));
      counts.pushed += 1;
    }
    const incoming = [...(answer.pulled ?? [])];
    for (const conflict of answer.conflicts ?? []) if (conflict.kept === "cloud" && conflict.cloud) incoming.push({ key: conflict.key, ...conflict.cloud });
    for (const item of incoming) {
      const known = itemOf.get(item.key);
      if (known && known.version >= item.version) continue;
      const content = item.content ?? {};
      const alive = known?.memory_id != null && exists.get(known.memory_id);
      if (item.deleted) {
        if (alive) {
          remove.run(known.memory_id);
          counts.deleted += 1;
        }
        keep.run(item.key, null, item.version, "null");
        continue;
      }
      if (typeof content.text !== "string" || content.text === "") continue;
      const fields = { text: content.text, kind: content.kind ?? "fact", status: content.status ?? "active" };
      let memoryId = alive ? known.memory_id : null;
      if (memoryId !== null) {
        update.run(fields.text, fields.kind, fields.status, now, memoryId);
        counts.updated += 1;
      } else {
        memoryId = Number(insert.run(fields.text, fields.kind, fields.status, item.changedAt ?? now, now).lastInsertRowid);
        counts.inserted += 1;
      }
      keep.run(item.key, memoryId, item.version, JSON.stringify(fields));
    }
    setSetting(db, CURSOR_SETTING, answer.cursor ?? getSetting(db, CURSOR_SETTING) ?? 0);
  })();
  return counts;
}

export function syncState(db) {
  return getSetting(db, STATE_SETTING) ?? { lastSyncAt: null, lastError: null, cloudCounts: null, result: null };
}

// Runs one sync to its end and answers its counts; its outcome, or its
// error, is kept for the status.
export async function syncNow(context) {
  const { db } = context;
  const now = () => (context.now ?? Date.now)();
  try {
    const device = await registerDevice(context);
    const total = { pushed: 0, inserted: 0, updated: 0, deleted: 0, conflicts: 0 };
    const changes = localChanges(db, deviceId(context));
    let offset = 0;
    do {
      const batch = changes.slice(offset, offset + BATCH);
      offset += BATCH;
      const answer = await sessionRequest(context, "POST", "/v1/cloud/sync", {
        body: {
          deviceId: device,
          since: getSetting(db, CURSOR_SETTING) ?? 0,
          changes: batch.map(({ memoryId, ...change }) => change),
        },
      });
      const counts = applyAnswer(db, batch, answer, now());
      for (const key of Object.keys(total)) total[key] += counts[key];
    } while (offset < changes.length);
    const status = await sessionRequest(context, "GET", "/v1/cloud/status", { query: { deviceId: device } }).catch(() => null);
    if (total.inserted + total.updated > 0)
      recordAudit(db, { action: "memory.bulk_added", actorType: "system", actorName: "Tavro", targetType: "memory", source: "sync", detail: { inserted: total.inserted, updated: total.updated } });
    setSetting(db, STATE_SETTING, { lastSyncAt: now(), lastError: null, cloudCounts: status?.cloudCounts ?? syncState(db).cloudCounts, result: total });
    return total;
  } catch (error) {
    setSetting(db, STATE_SETTING, { ...syncState(db), lastError: error.message });
    throw error;
  }
}
