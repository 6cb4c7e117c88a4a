// Writing to the audit log. Entries are only ever added: no route changes or
// removes one. detail holds facts about the action, never a secret.
import { ACTIONS } from "./actions.js";

export async function recordAudit(db, entry, now) {
  const known = ACTIONS[entry.action];
  if (!known) throw new Error(`unknown audit action ${entry.action}`);
  const [category, severity] = known;
  await db.run(
    `INSERT INTO audit_events (ts, action, category, severity, result, actor_type, actor_user_id, actor_name,
       team_id, target_type, target_label, source, detail)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    [
      now,
      entry.action,
      category,
      entry.severity ?? severity,
      entry.result ?? "success",
      entry.actorType ?? "user",
      entry.actor?.id ?? null,
      entry.actor ? entry.actor.name || entry.actor.email : "system",
      entry.teamId ?? null,
      entry.targetType ?? null,
      entry.targetLabel ?? null,
      entry.source ?? "teamserver",
      JSON.stringify(entry.detail ?? {}),
    ],
  );
}
