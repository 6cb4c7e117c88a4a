// The team routes that are one request to the team server each: teams and
// members, invites and join links, the roster, deleting a push and the
// entities shared with teams. Each row names the method, the path and the
// body made of the route's parameters. Leaving, deletion and the team list
// also take a team's items off this machine when the user is no longer in it.
import { idPath, inviteServer, pushPath, request, teamAnswer, teamPath } from "./team_call.js";
import { recordAudit } from "../account/audit_store.js";
import { teamServerUrl } from "../account/team_client.js";
import { homeOf } from "./local_setup.js";
import { removeTeamInstalls, teamsGone } from "./setup_install.js";
import { teamPushes } from "./team_pushes.js";

const joined = (answer) => ({
  action: "member.joined", targetType: "team", targetLabel: answer?.team?.name ?? null, detail: { teamId: answer?.teamId ?? null },
});

// A row with `audit` changes who is in a team; the security log keeps it
// once the team server has done it.
const RELAYS = {
  teams_list: { method: "GET", path: () => "/v1/teams" },
  team_create: { method: "POST", path: () => "/v1/teams", body: (p) => ({ name: p.name }) },
  team_rename: { method: "PATCH", path: (p) => teamPath(p.teamId), body: (p) => ({ name: p.name }) },
  team_delete: { method: "DELETE", path: (p) => teamPath(p.teamId) },
  team_leave: { method: "POST", path: (p) => `${teamPath(p.teamId)}/leave`, body: () => ({}) },
  team_set_active: { method: "PUT", path: () => "/v1/me/active-team", body: (p) => ({ teamId: p.teamId ?? null }) },
  team_sync_mode_set: {
    method: "PUT", path: (p) => `${teamPath(p.teamId)}/sync-mode`, body: (p) => ({ syncMode: p.syncMode }),
  },
  team_member_remove: {
    method: "DELETE", path: (p) => idPath(`${teamPath(p.teamId)}/members`, p.membershipId),
    audit: (p) => ({ action: "member.removed", targetType: "membership", detail: { teamId: p.teamId ?? null, membershipId: p.membershipId } }),
  },
  team_member_promote: {
    method: "POST", path: (p) => `${idPath(`${teamPath(p.teamId)}/members`, p.membershipId)}/promote`, body: () => ({}),
    audit: (p) => ({
      action: "member.role_changed", targetType: "membership", detail: { teamId: p.teamId ?? null, membershipId: p.membershipId, role: "admin" },
    }),
  },
  invites_list: { method: "GET", path: () => "/v1/invites" },
  invite_accept: {
    method: "POST", path: () => "/v1/invites/accept", body: (p) => ({ code: p.code }), server: (p) => inviteServer(p.code),
    audit: (_p, answer) => joined(answer),
  },
  invite_accept_by_id: {
    method: "POST", path: (p) => `${idPath("/v1/invites", p.inviteId)}/accept`, body: () => ({}), audit: (_p, answer) => joined(answer),
  },
  invite_reject: { method: "POST", path: (p) => `${idPath("/v1/invites", p.inviteId)}/reject`, body: () => ({}) },
  invite_create: {
    method: "POST", path: (p) => `${teamPath(p.teamId)}/invites`, body: (p) => ({ email: p.email, role: p.role ?? undefined }),
    audit: (p) => ({ action: "member.invited", targetType: "email", targetLabel: p.email, detail: { teamId: p.teamId ?? null, role: p.role ?? "member" } }),
  },
  team_invites_list: { method: "GET", path: (p) => `${teamPath(p.teamId)}/invites` },
  team_invite_cancel: { method: "DELETE", path: (p) => idPath(`${teamPath(p.teamId)}/invites`, p.inviteId) },
  team_join_info: { method: "GET", path: (p) => `${teamPath(p.teamId)}/join` },
  team_join_rotate: { method: "POST", path: (p) => `${teamPath(p.teamId)}/join/rotate`, body: () => ({}) },
  config_team_roster: { method: "GET", path: (p) => `${teamPath(p.teamId)}/members` },
  config_push_delete: { method: "DELETE", path: (p) => pushPath(p.teamId, p.pushId) },
  entity_team_shares: { method: "GET", path: () => "/v1/me/entity-shares" },
};

function relay({ method, path, body, anonymous = false, server, audit }) {
  return (params, context) =>
    teamAnswer(async () => {
      const p = params ?? {};
      const answer = await request(context, method, path(p), { body: body?.(p), anonymous, server: server?.(p) ?? null });
      if (audit) recordAudit(context.db, audit(p, answer));
      return answer;
    });
}

async function teamPushIds(context, teamId) {
  const pushes = await teamPushes(context, teamId).catch(() => []);
  return pushes.map((entry) => entry.push?.id).filter((id) => typeof id === "string");
}

// Leaving or deleting a team takes what it put on this machine off again,
// once the team server has agreed.
function leaving(row) {
  return async (params, context) => {
    const teamId = params?.teamId ?? null;
    const pushIds = await teamPushIds(context, teamId);
    const answer = await relay(row)(params, context);
    if (answer.ok) await removeTeamInstalls(context, homeOf(context), teamId, pushIds);
    return answer;
  };
}

// The list of teams also tells of teams the user was removed from, or that
// were deleted, elsewhere: their items come off this machine.
async function teamsList(params, context) {
  const answer = await relay(RELAYS.teams_list)(params, context);
  if (answer.ok && Array.isArray(answer.teams))
    for (const gone of teamsGone(context.db, answer.teams.map((team) => team.id)))
      await removeTeamInstalls(context, homeOf(context), gone);
  return answer;
}

export const routes = {
  ...Object.fromEntries(Object.entries(RELAYS).map(([name, row]) => [name, relay(row)])),
  teams_list: teamsList,
  team_leave: leaving(RELAYS.team_leave),
  team_delete: leaving(RELAYS.team_delete),
  // The preview says which team server the invite is on, so the page can
  // tell whether the person is signed in there and offer to sign in there.
  invite_preview: (params, context) =>
    teamAnswer(async () => {
      const server = inviteServer(params?.code);
      const teamServer = teamServerUrl(context, server);
      const answer = await request(context, "POST", "/v1/invites/preview", { body: { code: params?.code }, anonymous: true, server: teamServer });
      return { ...answer, teamServer };
    }),
};
