// The per-run thread marks the page overlays on its thread model: closed,
// names, pins, unread, snooze, keep and skips. Each entry carries a rising
// stamp; the run state answers bare stamps, or [value, stamp] for names and
// skips and [until, stamp, busy] for snooze.
import { nextStamp } from "./stamps.js";

export const MAPS = ["closed", "names", "pins", "unread", "snooze", "keep", "skips"];

export function runsParam(runs) {
  const list = Array.isArray(runs) ? [...new Set(runs.filter((run) => typeof run === "string" && run !== ""))] : [];
  if (list.length === 0) throw new Error("runs required");
  return list.slice(0, 200);
}

// Sets the entry of every run (value null removes it) and answers the stamp.
export function setMark(db, botId, runs, map, value) {
  const stamp = nextStamp();
  const put = db.prepare(
    "INSERT INTO bot_thread_marks (bot_id, run_id, map, value, stamp) VALUES (?, ?, ?, ?, ?) " +
      "ON CONFLICT(bot_id, run_id, map) DO UPDATE SET value = excluded.value, stamp = excluded.stamp",
  );
  const drop = db.prepare("DELETE FROM bot_thread_marks WHERE bot_id = ? AND run_id = ? AND map = ?");
  db.transaction(() => {
    for (const run of runs) {
      if (value === null) drop.run(botId, run, map);
      else put.run(botId, run, map, JSON.stringify(value), stamp);
    }
  })();
  return stamp;
}

function entry(map, value, stamp) {
  if (map === "names" || map === "skips") return [value, stamp];
  if (map === "snooze") return [value.until, stamp, value.busy ? 1 : 0];
  return stamp;
}

export function marksOf(db, botId) {
  const maps = Object.fromEntries(MAPS.map((map) => [map, {}]));
  for (const row of db.prepare("SELECT run_id, map, value, stamp FROM bot_thread_marks WHERE bot_id = ?").all(botId))
    if (maps[row.map]) maps[row.map][row.run_id] = entry(row.map, JSON.parse(row.value), row.stamp);
  return maps;
}
