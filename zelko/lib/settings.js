// Settings the server keeps, one JSON value per key.
export function ensureSettingsSchema(db) {
  db.exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

export function getSetting(db, key) {
  ensureSettingsSchema(db);
  const row = db.prepare("SELECT value FROM settings WHERE key = ?").get(key);
  return row ? JSON.parse(row.value) : null;
}

export function setSetting(db, key, value) {
  ensureSettingsSchema(db);
  db.prepare(
    "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
  ).run(key, JSON.stringify(value));
}
