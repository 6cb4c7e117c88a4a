// Teams and memberships as records, and the one check every team route runs:
// the caller is an active member of the team (an admin where the route says),
// else 403. A team that does not exist gets the same answer as another
// team's, so its existence is not given away.
import { newId } from "../core/ids.js";
import { refuse } from "../core/refusal.js";
import { recordAudit } from "../audit/record.js";

export const ROLES = ["admin", "member"];

export async function createTeam(context, user, name) {
  const now = context.now();
  const team = { id: newId(), name };
  await context.db.transaction(async (tx) => {
    await tx.run("INSERT INTO teams (id, name, created_by, created_at) VALUES (?, ?, ?, ?)", [team.id, name, user.id, now]);
    await tx.run("INSERT INTO memberships (id, team_id, user_id, role, joined_at) VALUES (?, ?, ?, 'admin', ?)", [
      newId(),
      team.id,
      user.id,
      now,
    ]);
    await tx.run("UPDATE users SET active_team_id = ? WHERE id = ? AND active_team_id IS NULL", [team.id, user.id]);
    await recordAudit(tx, { action: "member.team_created", actor: user, teamId: team.id, targetType: "team", targetLabel: name }, now);
  });
  return team;
}

export async function memberOf(context, session, teamId, { admin = false } = {}) {
  const id = teamId === "active" ? session.activeTeamId : teamId;
  const row = id
    ? await context.db.get(
        `SELECT m.id AS membership_id, m.role, m.sync_mode, t.id AS team_id, t.name AS team_name, t.join_generation
         FROM memberships m JOIN teams t ON t.id = m.team_id
         WHERE m.team_id = ? AND m.user_id = ? AND m.status = 'active'`,
        [id, session.user.id],
      )
    : null;
  if (!row) refuse(403, "you are not a member of this team");
  if (admin && row.role !== "admin") refuse(403, "only an admin of this team can do this");
  return row;
}

export async function memberCount(db, teamId) {
  const row = await db.get("SELECT COUNT(*) AS n FROM memberships WHERE team_id = ? AND status = 'active'", [teamId]);
  return Number(row.n);
}

export async function adminCount(db, teamId) {
  const row = await db.get(
    "SELECT COUNT(*) AS n FROM memberships WHERE team_id = ? AND status = 'active' AND role = 'admin'",
    [teamId],
  );
  return Number(row.n);
}

export async function join(db, { teamId, userId, role, now }) {
  const added = await db.run(
    // A former member who joins again is a member again, under the new role.
    `INSERT INTO memberships (id, team_id, user_id, role, joined_at) VALUES (?, ?, ?, ?, ?)
     ON CONFLICT (team_id, user_id) DO UPDATE SET status = 'active', role = excluded.role, joined_at = excluded.joined_at
     WHERE memberships.status != 'active'`,
    [newId(), teamId, userId, role, now],
  );
  await db.run("UPDATE users SET active_team_id = ? WHERE id = ? AND active_team_id IS NULL", [teamId, userId]);
  return added.changes === 1;
}
