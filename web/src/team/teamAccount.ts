// The team session and team list as every team screen reads them, and the
// two ways into a team (create one, join by code) with their texts.
import { api } from "../api/apiObject";
import type { SessionState } from "../api/teamSession";
import { listOf, refusal } from "./teamAnswers";

export { readSession, SESSION_UNKNOWN, type SessionState, type TeamSession } from "../api/teamSession";

export type Team = { id: string; name?: string; role?: string; syncMode?: string | null; memberCount?: number };
export type TeamsAnswer = { teams: Team[]; activeTeamId: string | null } | null;

export const isSignedIn = (s: SessionState): boolean => s !== null && s !== "unknown" && s.signedIn === true;
export const userIdOf = (s: SessionState): string | null =>
  s === null || s === "unknown" ? null : s.user?.id ?? s.me?.user?.id ?? null;

/** The team list, or null when it could not be read. */
export async function readTeams(): Promise<TeamsAnswer> {
  const answer = await api.teamsList().catch(() => null);
  const teams = listOf<Team>(answer, "teams");
  if (!teams) return null;
  return { teams, activeTeamId: typeof answer.activeTeamId === "string" ? answer.activeTeamId : null };
}

/**
 * The team to select after a load: the preferred one (else, when none is
 * preferred, the current one) if it is still there, else the active team
 * when given, else the first.
 */
export function chooseTeam(teams: readonly Team[], preferred: string | null | undefined, current: string | null,
  activeTeamId: string | null = null): string | null {
  const has = (id: string | null | undefined) => id !== null && id !== undefined && teams.some((t) => t.id === id);
  const wanted = preferred === undefined ? current : preferred;
  if (has(wanted)) return wanted as string;
  if (has(activeTeamId)) return activeTeamId;
  return teams[0]?.id ?? null;
}

export type JoinOutcome = { teamId: string | null } | { error: string };

export async function createTeam(name: string): Promise<JoinOutcome> {
  const failed = "Could not create that team.";
  try {
    const answer = await api.teamCreate({ name: name.trim() });
    const error = refusal(answer, failed);
    return error !== null ? { error } : { teamId: answer.team?.id ?? null };
  } catch {
    return { error: failed };
  }
}

export async function joinTeam(code: string): Promise<JoinOutcome> {
  try {
    const answer = await api.inviteAccept({ code: code.trim() });
    const error = refusal(answer, "That code did not work. Check it and try again.");
    return error !== null ? { error } : { teamId: answer.teamId ?? null };
  } catch {
    return { error: "Could not join. Check your connection and try again." };
  }
}

