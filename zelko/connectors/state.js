// A connector's state as our server keeps it: whether it is connected, its
// automatic reading and cadence, its own settings and statistics, and when
// it last read and last read by itself.
const DEFAULTS = { connected: false, auto: true, cadenceDays: null, settings: {}, stats: {},
  lastSyncAt: null, lastAutoAt: null, lastError: null };

export function readConnector(db, name) {
  const row = db.prepare("SELECT * FROM connector_state WHERE name = ?").get(name);
  if (!row) return { ...DEFAULTS, settings: {}, stats: {} };
  return {
    connected: row.connected === 1,
    auto: row.auto === 1,
    cadenceDays: row.cadence_days,
    settings: JSON.parse(row.settings),
    stats: JSON.parse(row.stats),
    lastSyncAt: row.last_sync_at,
    lastAutoAt: row.last_auto_at,
    lastError: row.last_error,
  };
}

// Writes the members given over the connector's state; answers the new state.
export function changeConnector(db, name, changes) {
  const next = { ...readConnector(db, name), ...changes };
  db.prepare(
    `INSERT INTO connector_state (name, connected, auto, cadence_days, settings, stats, last_sync_at, last_auto_at, last_error)
     VALUES (@name, @connected, @auto, @cadenceDays, @settings, @stats, @lastSyncAt, @lastAutoAt, @lastError)
     ON CONFLICT(name) DO UPDATE SET connected = excluded.connected, auto = excluded.auto,
       cadence_days = excluded.cadence_days, settings = excluded.settings, stats = excluded.stats,
       last_sync_at = excluded.last_sync_at, last_auto_at = excluded.last_auto_at, last_error = excluded.last_error`,
  ).run({
    name,
    connected: next.connected ? 1 : 0,
    auto: next.auto ? 1 : 0,
    cadenceDays: next.cadenceDays,
    settings: JSON.stringify(next.settings),
    stats: JSON.stringify(next.stats),
    lastSyncAt: next.lastSyncAt,
    lastAutoAt: next.lastAutoAt,
    lastError: next.lastError,
  });
  return next;
}

// Adds a read's counts to the connector's statistics.
export function addStats(db, name, counts) {
  const { stats } = readConnector(db, name);
  for (const [key, value] of Object.entries(counts)) stats[key] = (stats[key] ?? 0) + value;
  return changeConnector(db, name, { stats });
}

// A cadence of whole days, one at least; anything else is refused and the
// cadence in force stays.
export function setCadence(db, name, days, otherwise) {
  if (!Number.isInteger(days) || days < 1)
    return { ok: false, error: "bad_cadence", cadenceDays: readConnector(db, name).cadenceDays ?? otherwise };
  return { ok: true, cadenceDays: changeConnector(db, name, { cadenceDays: days }).cadenceDays };
}
