// The settings page "Team": the people of the selected team, invites and
// the join link, and renaming, leaving and deleting the team.
import { useEffect, useState } from "react";
import { api } from "../api/apiObject";
import { BlockLabel, SettingsRow } from "../settings/blocks/SettingsToggle";
import type { Member } from "./shareModel";
import type { Team } from "./teamAccount";
import { formatCount } from "./teamAnswers";
import { type TeamContext, useTeamContext } from "./TeamContext";
import { CreateJoinTeamForm, PendingInvitesList, SettingsPageHeader, TeamGate, TeamPicker } from "./TeamPageParts";
import { useCopied } from "./useCopied";
import { canManage, isActive, joinText, personName, ROSTER_FAILED, useTeamPeople } from "./useTeamPeople";

const EXAMPLE_ADDRESS = "name@company.com";

const avatarOf = (m: Member) => (m.name || m.email || "?").charAt(0).toUpperCase();

function TeamMembersBody({ ctx, team, onOpenTeamBrain }: { ctx: TeamContext; team: Team; onOpenTeamBrain?: () => void }) {
  const people = useTeamPeople(team);
  const { admin, members, invites, join, busy, error, note, run } = people;
  const { copied, copy, reset } = useCopied();
  const [email, setEmail] = useState("");
  const [role, setRole] = useState("member");
  const [name, setName] = useState(team.name ?? "");
  useEffect(() => setName(team.name ?? ""), [team.id, team.name]);
  const teamName = team.name ?? "this team";
  const active = Array.isArray(members) ? members.filter(isActive).length : 0;
  const ask = (question: string) => window.confirm(question);

  const sendInvite = async () => {
    if (email.trim() === "" || busy !== null) return;
    if (await people.invite(email, role)) setEmail("");
  };
  const promote = (m: Member) => ask(`Make ${personName(m)} an admin of ${teamName}?`) && void people.promote(m);
  const remove = (m: Member) => ask(`Remove ${personName(m)} from ${teamName}?`) && void people.remove(m);
  const rotate = async () => {
    if (!ask("Create a new join link? The current link stops working right away.")) return;
    if (await people.rotate()) reset();
  };
  const rename = async () => {
    const trimmed = name.trim();
    if (trimmed === "" || trimmed === team.name) return;
    if (await run("rename", () => api.teamRename(team.id, trimmed), { success: "Team renamed.", reload: false })) await ctx.loadTeams(team.id);
  };
  const leaveOrDelete = async (which: "leave" | "delete") => {
    const question = which === "leave"
      ? `Leave ${teamName}? Things this team shared with you are removed from this computer.`
      : `Delete ${teamName}? This removes it for everyone and cannot be undone.`;
    if (!ask(question)) return;
    const work = () => (which === "leave" ? api.teamLeave(team.id) : api.teamDelete(team.id));
    if (await run(which, work, { reload: false })) await ctx.loadTeams(null);
  };

  return (
    <div className="b-page">
      <SettingsPageHeader title="Members" meta={`${teamName}. ${formatCount(active)} ${active === 1 ? "member" : "members"}.`}
        actions={<>
          <TeamPicker teams={Array.isArray(ctx.teams) ? ctx.teams : []} selectedId={team.id} onSelect={ctx.select} />
          <button type="button" className="btn" onClick={onOpenTeamBrain}>What this team shares</button>
        </>} />
      <PendingInvitesList onAccepted={() => void ctx.loadTeams()} />
      {admin && (
        <div className="team-invite-bar">
          <input type="email" aria-label="Invite by email" placeholder={`Invite by email: ${EXAMPLE_ADDRESS}`} value={email}
            onChange={(e) => setEmail(e.target.value)} onKeyDown={(e) => e.key === "Enter" && void sendInvite()} />
          <select aria-label="Role" value={role} onChange={(e) => setRole(e.target.value)}>
            <option value="member">Member</option>
            <option value="admin">Admin</option>
          </select>
          <button type="button" className="btn btn-primary" disabled={busy === "invite" || email.trim() === ""} onClick={() => void sendInvite()}>
            {busy === "invite" ? "Sending..." : "Send invite"}
          </button>
        </div>
      )}
      {note && <div className="b-note" role="status">{note}</div>}
      {error && <div className="b-warn" role="alert">{error}</div>}
      {members === "failed" ? <div className="b-warn" role="alert">{ROSTER_FAILED}</div> : (
        <table className="team-people">
          <thead><tr><th>Person</th><th>Role</th><th>Status</th><th><span className="sr-only">Actions</span></th></tr></thead>
          <tbody>
            {members === null ? <tr><td colSpan={4}>Loading people...</td></tr> : (
              <>
                {members.map((m) => (
                  <tr key={m.membershipId ?? m.userId}>
                    <td>
                      <span className="b-avatar" aria-hidden="true">{avatarOf(m)}</span> {personName(m)}
                      {m.name && m.email && <div className="b-row-line">{m.email}</div>}
                    </td>
                    <td><span className="chip">{m.role === "admin" ? "Admin" : "Member"}</span></td>
                    <td>{isActive(m) ? "Active" : "Removed"}</td>
                    <td>{canManage(team, m) && (
                      <>
                        <button type="button" className="btn btn-small" disabled={busy === m.membershipId} onClick={() => promote(m)}>Make admin</button>
                        <button type="button" className="btn btn-small" disabled={busy === m.membershipId} onClick={() => remove(m)}>Remove</button>
                      </>
                    )}</td>
                  </tr>
                ))}
                {invites.map((i) => (
                  <tr key={`invite:${i.id}`}>
                    <td><span className="b-avatar" aria-hidden="true">@</span> {i.email}<div className="b-row-line">Invite sent</div></td>
                    <td><span className="chip">{i.role === "admin" ? "Admin" : "Member"}</span></td>
                    <td>Pending</td>
                    <td><button type="button" className="btn btn-small" disabled={busy === i.id} onClick={() => void people.cancelInvite(i)}>Cancel invite</button></td>
                  </tr>
                ))}
              </>
            )}
          </tbody>
        </table>
      )}
      {admin && join?.code && (
        <section className="b-block">
          <BlockLabel>Join link</BlockLabel>
          <p className="b-row-line">Share this instead of an email invite. Anyone with it can join until you make a new one.</p>
          <div className="b-row">
            <input readOnly className="team-join-field" aria-label="Team join link" value={joinText(join)} onFocus={(e) => e.target.select()} />
            <button type="button" className="btn" onClick={() => void copy(joinText(join))}>{copied ? "Copied" : "Copy"}</button>
            <button type="button" className="btn" title="Make a new link and stop the current one" disabled={busy === "rotate"}
              onClick={() => void rotate()}>{busy === "rotate" ? "..." : "New link"}</button>
          </div>
        </section>
      )}
      <section className="b-block">
        <BlockLabel>Team</BlockLabel>
        <div className="b-group">
          {admin && (
            <SettingsRow title="Team name">
              <input aria-label="Team name" value={name} onChange={(e) => setName(e.target.value)} onKeyDown={(e) => e.key === "Enter" && void rename()} />
              <button type="button" className="btn" disabled={busy === "rename" || name.trim() === "" || name.trim() === team.name}
                onClick={() => void rename()}>{busy === "rename" ? "Saving..." : "Save"}</button>
            </SettingsRow>
          )}
          <SettingsRow title={`Leave ${teamName}`} line="Things this team shared with you are removed from this computer.">
            <button type="button" className="btn" disabled={busy === "leave"} onClick={() => void leaveOrDelete("leave")}>
              {busy === "leave" ? "Leaving..." : "Leave team"}
            </button>
          </SettingsRow>
          {admin && (
            <SettingsRow title={`Delete ${teamName}`} line="Deletes the team for everyone. This cannot be undone.">
              <button type="button" className="btn" disabled={busy === "delete"} onClick={() => void leaveOrDelete("delete")}>
                {busy === "delete" ? "Deleting..." : "Delete team"}
              </button>
            </SettingsRow>
          )}
        </div>
      </section>
      <section className="b-block">
        <BlockLabel>Another team</BlockLabel>
        <CreateJoinTeamForm compact onDone={(id) => void ctx.loadTeams(id ?? undefined)} />
      </section>
    </div>
  );
}

export function TeamMembersPage({ onOpenTeamBrain }: { onOpenTeamBrain?: () => void }) {
  const ctx = useTeamContext();
  return (
    <TeamGate ctx={ctx} title="Members" signInLede="Team memory is the memory and setup your team shares: agents, skills and company knowledge."
      noTeamLede="Create a team to invite people, or join one with the code someone sent you.">
      {(team) => <TeamMembersBody key={team.id} ctx={ctx} team={team} onOpenTeamBrain={onOpenTeamBrain} />}
    </TeamGate>
  );
}
