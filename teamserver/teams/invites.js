// Invites by e-mail (pending, accepted, revoked, rejected, expired) and the
// team's join link. An invite's code is mailed to its address and kept only
// as a hash; a join code is made from the server's key, and rotating it makes
// the old one useless at once.
import { newId, newToken, tokenHash } from "../core/ids.js";
import { refuse } from "../core/refusal.js";
import { text, email, oneOf } from "../core/validate.js";
import { recordAudit } from "../audit/record.js";
import { memberOf, memberCount, join, ROLES } from "./store.js";
import { joinCode, claimedTeam, joinCodeMatches } from "./join_codes.js";

const V = "verified";
const INVITE_DAYS = 7;

// The link names this server, so the program of a person who has no team
// server set up yet (or another one) knows where the invite lives.
export const inviteLink = (context, code) => `tavro://invite?code=${code}&server=${encodeURIComponent(context.config.publicUrl)}`;

// The code may come as typed, or as the whole invite link pasted in.
function codeOf(body) {
  const given = text(body, "code", { max: 2000 });
  const inLink = /[?&]code=([A-Za-z0-9_-]+)/.exec(given);
  return inLink ? inLink[1] : given;
}

const stateOf = (invite, now) => (invite.state === "pending" && invite.expires_at <= now ? "expired" : invite.state);

async function itemPreview(db, teamId) {
  const rows = await db.all(
    `SELECT i.item_type, COUNT(*) AS n FROM push_items i JOIN pushes p ON p.id = i.push_id
     WHERE p.team_id = ? GROUP BY i.item_type`,
    [teamId],
  );
  const byType = Object.fromEntries(rows.map((row) => [row.item_type, Number(row.n)]));
  return { totalItems: Object.values(byType).reduce((a, b) => a + b, 0), byType };
}

const INVITE_COLUMNS = `i.id, i.team_id, i.email, i.role, i.state, i.expires_at, t.name AS team_name, u.name AS inviter_name, u.email AS inviter_email`;
const INVITE_JOIN = `FROM invites i JOIN teams t ON t.id = i.team_id JOIN users u ON u.id = i.invited_by`;

async function describe(db, invite) {
  return {
    teamName: invite.team_name,
    invitedByName: invite.inviter_name || invite.inviter_email,
    role: invite.role,
    memberCount: await memberCount(db, invite.team_id),
    preview: await itemPreview(db, invite.team_id),
  };
}

async function inviteCreate({ session, params, body }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const address = email(body);
  const role = oneOf(body, "role", ROLES, { optional: true }) ?? "member";
  const already = await context.db.get(
    "SELECT 1 AS yes FROM memberships m JOIN users u ON u.id = m.user_id WHERE m.team_id = ? AND u.email = ? AND m.status = 'active'",
    [member.team_id, address],
  );
  if (already) refuse(409, "this person is already a member of the team");
  const code = newToken();
  const now = context.now();
  const invite = { id: newId(), email: address, role, state: "pending" };
  await context.db.run(
    `INSERT INTO invites (id, team_id, email, role, code_hash, invited_by, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
    [invite.id, member.team_id, address, role, tokenHash(code), session.user.id, now, now + INVITE_DAYS * 86_400_000],
  );
  await recordAudit(context.db, { action: "member.invited", actor: session.user, teamId: member.team_id, targetType: "member", targetLabel: address, detail: { role } }, now);
  let inviteSent = true;
  try {
    await context.mail.send({
      to: address,
      subject: `${session.user.name || session.user.email} invites you to ${member.team_name} on Tavro`,
      text: `Join the team ${member.team_name} on Tavro: ${inviteLink(context, code)}\nThe invite is valid for ${INVITE_DAYS} days.\n`,
    });
  } catch (error) {
    context.log(`sending an invite failed: ${error?.code ?? "error"}`);
    inviteSent = false;
  }
  return { invite, inviteSent };
}

async function teamInvites({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const rows = await context.db.all(
    "SELECT id, email, role, created_at FROM invites WHERE team_id = ? AND state = 'pending' AND expires_at > ? ORDER BY created_at",
    [member.team_id, context.now()],
  );
  return { invites: rows.map((row) => ({ id: row.id, email: row.email, role: row.role, state: "pending", createdAt: row.created_at })) };
}

async function inviteCancel({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const done = await context.db.run(
    "UPDATE invites SET state = 'revoked', answered_at = ? WHERE id = ? AND team_id = ? AND state = 'pending'",
    [context.now(), params.inviteId, member.team_id],
  );
  if (done.changes !== 1) refuse(404, "no pending invite with this id");
  await recordAudit(context.db, { action: "member.invite_revoked", actor: session.user, teamId: member.team_id, targetType: "invite" }, context.now());
  return {};
}

async function myInvites({ session }, context) {
  const rows = await context.db.all(
    `SELECT ${INVITE_COLUMNS} ${INVITE_JOIN} WHERE i.email = ? AND i.state = 'pending' AND i.expires_at > ? ORDER BY i.created_at`,
    [session.user.email, context.now()],
  );
  const invites = [];
  for (const row of rows) invites.push({ id: row.id, ...(await describe(context.db, row)) });
  return { invites };
}

async function byCode(context, code) {
  const invite = await context.db.get(`SELECT ${INVITE_COLUMNS} ${INVITE_JOIN} WHERE i.code_hash = ?`, [tokenHash(code)]);
  if (invite) return { invite };
  const teamId = claimedTeam(code);
  const team = teamId
    ? await context.db.get(
        `SELECT t.id, t.name, t.join_generation, u.name AS creator_name, u.email AS creator_email
         FROM teams t JOIN users u ON u.id = t.created_by WHERE t.id = ?`,
        [teamId],
      )
    : null;
  return team && joinCodeMatches(context.serverKey, code, team.id, team.join_generation) ? { team } : {};
}

async function preview({ body }, context) {
  const found = await byCode(context, codeOf(body));
  if (found.invite)
    return { state: stateOf(found.invite, context.now()), email: found.invite.email, ...(await describe(context.db, found.invite)) };
  if (found.team)
    return {
      state: "pending",
      email: null,
      teamName: found.team.name,
      invitedByName: found.team.creator_name || found.team.creator_email,
      role: "member",
      memberCount: await memberCount(context.db, found.team.id),
      preview: await itemPreview(context.db, found.team.id),
    };
  refuse(404, "no invite with this code");
}

async function acceptInvite(context, session, invite) {
  const now = context.now();
  const state = stateOf(invite, now);
  if (state !== "pending") refuse(409, `this invite is ${state}`);
  if (invite.email !== session.user.email) refuse(403, "this invite was sent to another email address");
  await context.db.transaction(async (tx) => {
    const taken = await tx.run("UPDATE invites SET state = 'accepted', answered_at = ? WHERE id = ? AND state = 'pending'", [now, invite.id]);
    if (taken.changes !== 1) refuse(409, "this invite was answered already");
    await join(tx, { teamId: invite.team_id, userId: session.user.id, role: invite.role, now });
    await recordAudit(tx, { action: "member.joined", actor: session.user, teamId: invite.team_id, targetType: "team", targetLabel: invite.team_name, detail: { by: "invite", role: invite.role } }, now);
  });
  return { teamId: invite.team_id, team: { id: invite.team_id, name: invite.team_name } };
}

async function accept({ session, body }, context) {
  const found = await byCode(context, codeOf(body));
  if (found.invite) return acceptInvite(context, session, found.invite);
  if (!found.team) refuse(404, "no invite with this code");
  const now = context.now();
  if (await join(context.db, { teamId: found.team.id, userId: session.user.id, role: "member", now }))
    await recordAudit(context.db, { action: "member.joined", actor: session.user, teamId: found.team.id, targetType: "team", targetLabel: found.team.name, detail: { by: "join link", role: "member" } }, now);
  return { teamId: found.team.id, team: { id: found.team.id, name: found.team.name } };
}

async function addressedInvite(context, session, inviteId) {
  const invite = await context.db.get(`SELECT ${INVITE_COLUMNS} ${INVITE_JOIN} WHERE i.id = ? AND i.email = ?`, [inviteId, session.user.email]);
  if (!invite) refuse(404, "no invite with this id for you");
  return invite;
}

async function acceptById({ session, params }, context) {
  return acceptInvite(context, session, await addressedInvite(context, session, params.inviteId));
}

async function reject({ session, params }, context) {
  const invite = await addressedInvite(context, session, params.inviteId);
  const state = stateOf(invite, context.now());
  if (state !== "pending") refuse(409, `this invite is ${state}`);
  await context.db.run("UPDATE invites SET state = 'rejected', answered_at = ? WHERE id = ? AND state = 'pending'", [context.now(), invite.id]);
  await recordAudit(context.db, { action: "member.invite_rejected", actor: session.user, teamId: invite.team_id, targetType: "invite" }, context.now());
  return {};
}

async function joinInfo({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const code = joinCode(context.serverKey, member.team_id, member.join_generation);
  return { code, acceptUrl: inviteLink(context, code) };
}

async function joinRotate({ session, params }, context) {
  const member = await memberOf(context, session, params.teamId, { admin: true });
  const generation = (
    await context.db.get("UPDATE teams SET join_generation = join_generation + 1 WHERE id = ? RETURNING join_generation", [member.team_id])
  ).join_generation;
  const code = joinCode(context.serverKey, member.team_id, generation);
  await recordAudit(context.db, { action: "member.join_link_rotated", actor: session.user, teamId: member.team_id, targetType: "team", targetLabel: member.team_name }, context.now());
  return { code, acceptUrl: inviteLink(context, code) };
}

export const inviteRoutes = [
  { method: "POST", path: "/v1/teams/:teamId/invites", auth: V, handler: inviteCreate, status: 201 },
  { method: "GET", path: "/v1/teams/:teamId/invites", auth: V, handler: teamInvites },
  { method: "DELETE", path: "/v1/teams/:teamId/invites/:inviteId", auth: V, handler: inviteCancel },
  { method: "GET", path: "/v1/teams/:teamId/join", auth: V, handler: joinInfo },
  { method: "POST", path: "/v1/teams/:teamId/join/rotate", auth: V, handler: joinRotate },
  { method: "GET", path: "/v1/invites", auth: V, handler: myInvites },
  { method: "POST", path: "/v1/invites/preview", auth: "none", handler: preview },
  { method: "POST", path: "/v1/invites/accept", auth: V, handler: accept },
  { method: "POST", path: "/v1/invites/:inviteId/accept", auth: V, handler: acceptById },
  { method: "POST", path: "/v1/invites/:inviteId/reject", auth: V, handler: reject },
];
