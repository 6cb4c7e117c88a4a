// Teams: list, create, rename, delete, leave, the active team, the sync mode
// of the caller's membership, the roster, and removing or promoting members.
import { refuse } from "../core/refusal.js";
import { text, oneOf } from "../core/validate.js";
import { recordAudit } from "../audit/record.js";
import { createTeam, memberOf, adminCount } from "./store.js";
import { migrations } from "./migrations.js";
import { inviteRoutes } from "./invites.js";

const V = "verified";

async function teamsList({ session }, context) {
  const rows = await context.db.all(
    `SELECT t.id, t.name, m.role, m.sync_mode, m.id AS membership_id,
       (SELECT COUNT(*) FROM memberships o WHERE o.team_id = t.id AND o.status = 'active') AS member_count
     FROM memberships m JOIN teams t ON t.id = m.team_id
     WHERE m.user_id = ? AND m.status = 'active' ORDER BY t.created_at, t.id`,
    [session.user.id],
  );
  const teams = rows.map((row) => ({
    id: row.id,
    name: row.name,
    role: row.role,
    syncMode: row.sync_mode,
    memberCount: Number(row.member_count),
    membershipId: row.membership_id,
  }));
  const activeTeamId = teams.some((team) => team.id === session.activeTeamId) ? session.activeTeamId : null;
  return { teams, activeTeamId };
}

async function teamCreate({ session, body }, context) {
  const team = await createTeam(context, session.user, text(body, "name", { max: 200 }));
  return { team: { ...team, role: "admin", syncMode: "manual", memberCount: 1 } };
}

async function teamRename({ session, params, body }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const name = text(body, "name", { max: 200 });
  await context.db.run("UPDATE teams SET name = ? WHERE id = ?", [name, member.team_id]);
  await recordAudit(context.db, {
    action: "member.team_renamed", actor: session.user, teamId: member.team_id, targetType: "team", targetLabel: name,
    detail: { from: member.team_name },
  }, context.now());
  return {};
}

async function teamDelete({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  await context.db.transaction(async (tx) => {
    await tx.run("UPDATE users SET active_team_id = NULL WHERE active_team_id = ?", [member.team_id]);
    await tx.run("DELETE FROM teams WHERE id = ?", [member.team_id]);
    await recordAudit(tx, { action: "member.team_deleted", actor: session.user, teamId: member.team_id, targetType: "team", targetLabel: member.team_name }, context.now());
  });
  return {};
}

// Counting the admins and removing a membership are one transaction with
// the team row locked, so two admins leaving (or removing each other) at
// once cannot leave the team without one. A member who leaves is gone from
// the roster; one an admin removed stays on it as a former member.
async function removeMembership(context, member, target, refusal, { keep = false } = {}) {
  await context.db.transaction(async (tx) => {
    if (tx.engine === "postgres") await tx.get("SELECT id FROM teams WHERE id = ? FOR UPDATE", [member.team_id]);
    const current = await tx.get("SELECT role FROM memberships WHERE id = ? AND status = 'active'", [target.id]);
    if (!current) return;
    if (current.role === "admin" && (await adminCount(tx, member.team_id)) === 1) refuse(409, refusal);
    if (keep) await tx.run("UPDATE memberships SET status = 'removed' WHERE id = ?", [target.id]);
    else await tx.run("DELETE FROM memberships WHERE id = ?", [target.id]);
    await tx.run("UPDATE users SET active_team_id = NULL WHERE id = ? AND active_team_id = ?", [target.user_id, member.team_id]);
  });
}

async function teamLeave({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId);
  await removeMembership(context, member, { id: member.membership_id, user_id: session.user.id },
    "the team needs another admin first: promote a member, or delete the team");
  await recordAudit(context.db, { action: "member.left", actor: session.user, teamId: member.team_id, targetType: "team", targetLabel: member.team_name }, context.now());
  return {};
}

async function setActive({ session, body }, context) {
  const teamId = text(body, "teamId", { optional: true, max: 100 });
  if (teamId !== null) await memberOf(context, session, teamId);
  await context.db.run("UPDATE users SET active_team_id = ? WHERE id = ?", [teamId, session.user.id]);
  return { activeTeamId: teamId };
}

async function syncModeSet({ session, params, body }, context) {
  const member = await memberOf(context, session, params.teamId);
  const syncMode = oneOf(body, "syncMode", ["manual", "auto"]);
  await context.db.run("UPDATE memberships SET sync_mode = ? WHERE id = ?", [syncMode, member.membership_id]);
  await recordAudit(context.db, { action: "member.sync_mode_changed", actor: session.user, teamId: member.team_id, targetType: "team", targetLabel: member.team_name, detail: { syncMode } }, context.now());
  return { syncMode };
}

async function roster({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId);
  const rows = await context.db.all(
    `SELECT m.id, m.user_id, m.role, m.status, u.name, u.email FROM memberships m JOIN users u ON u.id = m.user_id
     WHERE m.team_id = ? ORDER BY m.joined_at, m.id`,
    [member.team_id],
  );
  return {
    members: rows.map((row) => ({
      userId: row.user_id, membershipId: row.id, name: row.name, email: row.email, role: row.role, status: row.status,
    })),
  };
}

async function targetMembership(context, member, membershipId) {
  const target = await context.db.get(
    `SELECT m.id, m.role, m.team_id, u.id AS user_id, u.email FROM memberships m JOIN users u ON u.id = m.user_id
     WHERE m.id = ? AND m.team_id = ? AND m.status = 'active'`,
    [membershipId, member.team_id],
  );
  if (!target) refuse(404, "no such member in this team");
  return target;
}

async function memberRemove({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const target = await targetMembership(context, member, params.membershipId);
  if (target.user_id === session.user.id) refuse(409, "leave the team instead of removing yourself");
  await removeMembership(context, member, target, "the team needs another admin first: promote a member before removing this one", { keep: true });
  await recordAudit(context.db, { action: "member.removed", actor: session.user, teamId: member.team_id, targetType: "member", targetLabel: target.email }, context.now());
  return {};
}

async function memberPromote({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const target = await targetMembership(context, member, params.membershipId);
  if (target.role !== "admin") {
    await context.db.run("UPDATE memberships SET role = 'admin' WHERE id = ?", [target.id]);
    await recordAudit(context.db, {
      action: "member.role_changed", actor: session.user, teamId: member.team_id, targetType: "member", targetLabel: target.email,
      detail: { role: "admin" },
    }, context.now());
  }
  return {};
}

export const teams = {
  migrations,
  routes: [
    { method: "GET", path: "/v1/teams", auth: V, handler: teamsList },
    { method: "POST", path: "/v1/teams", auth: V, handler: teamCreate, status: 201 },
    { method: "PUT", path: "/v1/me/active-team", auth: V, handler: setActive },
    { method: "PATCH", path: "/v1/teams/:teamId", auth: V, handler: teamRename },
    { method: "DELETE", path: "/v1/teams/:teamId", auth: V, handler: teamDelete },
    { method: "POST", path: "/v1/teams/:teamId/leave", auth: V, handler: teamLeave },
    { method: "PUT", path: "/v1/teams/:teamId/sync-mode", auth: V, handler: syncModeSet },
    { method: "GET", path: "/v1/teams/:teamId/members", auth: V, handler: roster },
    { method: "DELETE", path: "/v1/teams/:teamId/members/:membershipId", auth: V, handler: memberRemove },
    { method: "POST", path: "/v1/teams/:teamId/members/:membershipId/promote", auth: V, handler: memberPromote },
    ...inviteRoutes,
  ],
};
