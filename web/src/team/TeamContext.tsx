// The session, the team list and the selected team behind the two team
// pages of the settings. A session that could not be read is "unknown" and
// a team list that could not be read is "failed": neither is shown as
// signed out or as having no team.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { chooseTeam, isSignedIn, readSession, readTeams, type SessionState, type Team, userIdOf } from "./teamAccount";
import { handOffPendingInvite, TEAMS_CHANGED_EVENT } from "./pendingInvite";

export type TeamsState = Team[] | null | "failed";

export type TeamContext = {
  sess: SessionState;
  teams: TeamsState;
  selectedId: string | null;
  selected: Team | null;
  userId: string | null;
  reload: () => Promise<void>;
  loadTeams: (preferred?: string | null) => Promise<void>;
  select: (teamId: string) => void;
};

export function useTeamContext(): TeamContext {
  const [sess, setSess] = useState<SessionState>(null);
  const [teams, setTeams] = useState<TeamsState>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const selectedRef = useRef<string | null>(null);
  const latest = useRef(0);
  const live = useRef(true);

  const loadTeams = useCallback(async (preferred?: string | null) => {
    const asked = ++latest.current;
    const answer = await readTeams();
    if (!live.current || asked !== latest.current) return;
    if (!answer) {
      setTeams("failed");
      return;
    }
    const chosen = chooseTeam(answer.teams, preferred, selectedRef.current, answer.activeTeamId);
    selectedRef.current = chosen;
    setSelectedId(chosen);
    setTeams(answer.teams);
  }, []);

  const reload = useCallback(async () => {
    const session = await readSession();
    if (!live.current) return;
    setSess(session);
    if (isSignedIn(session)) await loadTeams();
    else if (session !== "unknown") {
      latest.current += 1;
      setTeams([]);
    }
  }, [loadTeams]);

  useEffect(() => {
    live.current = true;
    void reload();
    const again = () => void loadTeams();
    window.addEventListener(TEAMS_CHANGED_EVENT, again);
    return () => {
      live.current = false;
      window.removeEventListener(TEAMS_CHANGED_EVENT, again);
    };
  }, [reload, loadTeams]);

  const signedIn = isSignedIn(sess);
  useEffect(() => {
    if (signedIn) handOffPendingInvite();
  }, [signedIn]);

  const select = useCallback((teamId: string) => {
    selectedRef.current = teamId;
    setSelectedId(teamId);
    api.teamSetActive(teamId).catch(() => {});
  }, []);

  const selected = Array.isArray(teams) ? teams.find((t) => t.id === selectedId) ?? null : null;
  return { sess, teams, selectedId, selected, userId: userIdOf(sess), reload, loadTeams, select };
}
