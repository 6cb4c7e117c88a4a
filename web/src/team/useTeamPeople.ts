// The people of one team: the roster, and for an admin the pending invites
// and the join link, loaded together; and the member changes, one at a
// time. A change that failed says so, and the lists are read again either
// way so they show what the team server has.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import type { Answer } from "../api/commandCall";
import type { Member } from "./shareModel";
import { listOf, refusal } from "./teamAnswers";

export type PendingInvite = { id: string; email?: string; role?: string };
export type JoinInfo = { code?: string; acceptUrl?: string };
export type PeopleTeam = { id: string; name?: string; role?: string };

export const ROSTER_FAILED = "Could not load the people of this team. Try again in a moment.";
export const UNREACHABLE = "Could not reach the team server.";

export const isAdmin = (team: PeopleTeam) => team.role === "admin";
export const personName = (m: Member) => m.name || m.email || "";
export const isActive = (m: Member) => m.status === "active";
/** The row buttons appear for an admin looking at an active member who is not an admin. */
export const canManage = (team: PeopleTeam, m: Member) => isAdmin(team) && isActive(m) && m.role !== "admin";
export const joinText = (join: JoinInfo | null) => join?.acceptUrl || join?.code || "";

export type ActionOptions = { fallback?: string; success?: string; reload?: boolean };

export function useTeamPeople(team: PeopleTeam) {
  const admin = isAdmin(team);
  const [members, setMembers] = useState<Member[] | null | "failed">(null);
  const [invites, setInvites] = useState<PendingInvite[]>([]);
  const [join, setJoin] = useState<JoinInfo | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState("");
  const [note, setNote] = useState("");
  const latest = useRef(0);
  const busyRef = useRef<string | null>(null);

  const load = useCallback(async () => {
    const asked = ++latest.current;
    const [roster, pending, info] = await Promise.all([
      api.configTeamRoster(team.id).catch(() => null),
      admin ? api.teamInvitesList(team.id).catch(() => null) : null,
      admin ? api.teamJoinInfo(team.id).catch(() => null) : null,
    ]);
    if (asked !== latest.current) return;
    setMembers(listOf<Member>(roster, "members") ?? "failed");
    setInvites(listOf<PendingInvite>(pending, "invites") ?? []);
    setJoin(info && typeof info === "object" && info.ok !== false && !info.unavailable ? (info as JoinInfo) : null);
  }, [team.id, admin]);

  useEffect(() => {
    setMembers(null);
    setError("");
    setNote("");
    void load();
    return () => {
      latest.current += 1;
    };
  }, [load]);

  /** Runs one change; true when it went through. */
  const run = async (key: string, work: () => Promise<Answer>, { fallback = "That did not work. Try again.", success, reload = true }: ActionOptions = {}) => {
    if (busyRef.current !== null) return false;
    busyRef.current = key;
    setBusy(key);
    setError("");
    setNote("");
    let done = false;
    try {
      const failed = refusal(await work(), fallback);
      if (failed !== null) setError(failed);
      else {
        done = true;
        if (success) setNote(success);
      }
    } catch {
      setError(UNREACHABLE);
    }
    if (reload) await load();
    busyRef.current = null;
    setBusy(null);
    return done;
  };

  const promote = (m: Member) => run(String(m.membershipId), () => api.teamMemberPromote(team.id, m.membershipId));
  const remove = (m: Member) => run(String(m.membershipId), () => api.teamMemberRemove(team.id, m.membershipId));
  const cancelInvite = (i: PendingInvite) => run(i.id, () => api.teamInviteCancel(team.id, i.id));
  const invite = (email: string, role: string, fallback?: string) =>
    run("invite", () => api.inviteCreate({ email: email.trim(), role, teamId: team.id }), { fallback, success: `Invited ${email.trim()}.` });
  const rotate = (fallback?: string) => run("rotate", () => api.teamJoinRotate(team.id), { fallback });

  return { admin, members, invites, join, busy, error, note, load, run, promote, remove, cancelInvite, invite, rotate };
}
