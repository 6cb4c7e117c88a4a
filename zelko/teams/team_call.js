// How every team route answers: what the team server gave, with ok true, or
// {ok: false, error} in the team server's own words when it refused, could
// not be reached, is not set up or the user is not signed in to it.
import { readSession } from "../account/session.js";
import { NotSignedIn, TeamServerError, teamServerRequest } from "../account/team_client.js";

export async function teamAnswer(work) {
  try {
    return { ok: true, ...(await work()) };
  } catch (error) {
    if (error instanceof TeamServerError) return { ok: false, error: error.message };
    throw error;
  }
}

const segment = (value) => encodeURIComponent(String(value));

// A team's path; a team not named is the user's active team.
export function teamPath(teamId) {
  return `/v1/teams/${teamId === null || teamId === undefined ? "active" : segment(teamId)}`;
}

export const pushPath = (teamId, pushId) => `${teamPath(teamId)}/pushes/${segment(pushId)}`;
export const itemPath = (teamId, pushId, itemKey) => `${pushPath(teamId, pushId)}/items/${segment(itemKey)}`;
export const idPath = (base, id) => `${base}/${segment(id)}`;

export const request = teamServerRequest;

// An invite or join link names the team server that made it, so a person who
// has none set up yet reaches the right one; a bare code goes to the
// configured server.
export function inviteServer(code) {
  if (typeof code !== "string" || !code.trim().startsWith("tavro://invite")) return null;
  try {
    return new URL(code.trim()).searchParams.get("server") || null;
  } catch {
    return null;
  }
}

export async function myUserId(context) {
  const session = await readSession(context);
  if (!session?.user?.id) throw new NotSignedIn();
  return session.user.id;
}
