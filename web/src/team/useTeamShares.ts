// The pushes and roster of one team, loaded together. A pushes list that
// could not be read stays "failed" rather than empty, so no screen says
// nothing is shared, and no share is sent from a selection that was never
// read. A late answer for an earlier team never replaces a newer one.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { listOf } from "./teamAnswers";
import type { Member, Push } from "./shareModel";

export type PushesState = Push[] | null | "failed";

export const PUSHES_FAILED = "Could not load what this team shares. Try Refresh.";

export function useTeamShares(teamId: string | null) {
  const [pushes, setPushes] = useState<PushesState>(null);
  const [members, setMembers] = useState<Member[]>([]);
  const latest = useRef(0);

  const load = useCallback(async () => {
    const asked = ++latest.current;
    if (teamId === null) return;
    const [pushAnswer, rosterAnswer] = await Promise.all([
      api.configPushesList(teamId).catch(() => null),
      api.configTeamRoster(teamId).catch(() => null),
    ]);
    if (asked !== latest.current) return;
    setPushes(listOf<Push>(pushAnswer, "pushes") ?? "failed");
    const roster = listOf<Member>(rosterAnswer, "members");
    if (roster) setMembers(roster);
  }, [teamId]);

  useEffect(() => {
    setPushes(null);
    setMembers([]);
    void load();
    return () => {
      latest.current += 1;
    };
  }, [load]);

  return { pushes, members, load };
}
