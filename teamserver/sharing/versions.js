// The team's share version: every change to its pushes, and every install or
// removal on a device (which changes how items look there), takes the next
// one inside its transaction, and the rows it touched carry it. A removed
// item or push leaves a row with its version, until the same key is shared
// again.

export async function nextVersion(tx, teamId) {
  const row = await tx.get(
    `INSERT INTO share_versions (team_id, version) VALUES (?, 1)
     ON CONFLICT (team_id) DO UPDATE SET version = share_versions.version + 1 RETURNING version`,
    [teamId],
  );
  return row.version;
}

export async function currentVersion(db, teamId) {
  return (await db.get("SELECT version FROM share_versions WHERE team_id = ?", [teamId]))?.version ?? 0;
}

// A whole push is recorded with an empty item key.
export async function recordRemoval(tx, teamId, pushId, itemKey, version) {
  await tx.run(
    `INSERT INTO push_removals (team_id, push_id, item_key, seq) VALUES (?, ?, ?, ?)
     ON CONFLICT (team_id, push_id, item_key) DO UPDATE SET seq = excluded.seq`,
    [teamId, pushId, itemKey, version],
  );
}

export async function forgetRemoval(tx, teamId, pushId, itemKey) {
  await tx.run("DELETE FROM push_removals WHERE team_id = ? AND push_id = ? AND item_key = ?", [teamId, pushId, itemKey]);
}

// An install changes, on that device, the item and every item of the team
// with the same type and name (now a duplicate, or no longer one). Names are
// matched as the view matches them, in JavaScript's lower case.
const nameKey = (item) => `${item.item_type}:${item.name}`.toLowerCase();

export async function touchSameNamed(tx, teamId, items, version) {
  const names = new Set(items.map(nameKey));
  const types = [...new Set(items.map((item) => item.item_type))];
  if (types.length === 0) return;
  const candidates = await tx.all(
    `SELECT push_id, item_key, item_type, name FROM push_items
     WHERE push_id IN (SELECT id FROM pushes WHERE team_id = ?) AND item_type IN (${types.map(() => "?").join(", ")})`,
    [teamId, ...types],
  );
  for (const row of candidates.filter((candidate) => names.has(nameKey(candidate))))
    await tx.run("UPDATE push_items SET seq = ? WHERE push_id = ? AND item_key = ?", [version, row.push_id, row.item_key]);
}
