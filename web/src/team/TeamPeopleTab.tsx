// The People tab of the classic teams browser: the members, and for an
// admin invites by e-mail, pending invites and the join link.
import { useState } from "react";
import { SkeletonList } from "../ui";
import type { Member } from "./shareModel";
import { formatCount } from "./teamAnswers";
import { useCopied } from "./useCopied";
import { canManage, isActive, joinText, type PeopleTeam, personName, ROSTER_FAILED, useTeamPeople } from "./useTeamPeople";

export function AdminChip({ role }: { role?: string }) {
  return role === "admin" ? <span className="chip">admin</span> : null;
}

export function TeamPeopleTab({ team }: { team: PeopleTeam }) {
  const people = useTeamPeople(team);
  const { admin, members, invites, join, busy, error, note } = people;
  const { copied, copy, reset } = useCopied();
  const [email, setEmail] = useState("");
  const [role, setRole] = useState("member");
  const teamName = team.name ?? "this team";

  const send = async () => {
    if (email.trim() === "" || busy !== null) return;
    if (await people.invite(email, role, "Could not send that invite.")) setEmail("");
  };
  const confirmThen = (question: string, work: () => Promise<boolean>) => {
    if (busy === null && window.confirm(question)) void work();
  };
  const promote = (m: Member) => confirmThen(`Make ${personName(m)} an admin of ${teamName}?`, () => people.promote(m));
  const remove = (m: Member) => confirmThen(`Remove ${personName(m)} from ${teamName}?`, () => people.remove(m));
  const rotate = () => confirmThen(
    "Create a new join link? The current link stops working right away, so anyone who still has it will need the new one.",
    async () => {
      const done = await people.rotate("Could not create a new join link.");
      if (done) reset();
      return done;
    });

  if (members === null) return <SkeletonList count={3} lines={2} />;
  return (
    <div className="team-people-tab">
      {error && <div className="b-warn" role="alert">{error}</div>}
      {members === "failed" ? <div className="b-warn" role="alert">{ROSTER_FAILED}</div> : (
        <section className="b-block">
          <h3>Members ({formatCount(members.length)})</h3>
          <ul className="team-rows">
            {members.map((m) => (
              <li key={m.membershipId ?? m.userId} className="team-row">
                <span className="team-row-text">{personName(m)}</span>
                <AdminChip role={m.role} />
                {!isActive(m) && <span className="chip">removed</span>}
                {canManage(team, m) && (
                  <span className="team-row-actions">
                    <button type="button" className="btn btn-small" disabled={busy === m.membershipId} onClick={() => promote(m)}>
                      {busy === m.membershipId ? "..." : "Make admin"}
                    </button>
                    <button type="button" className="btn btn-small" disabled={busy === m.membershipId} onClick={() => remove(m)}>
                      {busy === m.membershipId ? "..." : "Remove"}
                    </button>
                  </span>
                )}
              </li>
            ))}
          </ul>
        </section>
      )}
      {admin && (
        <section className="b-block">
          <h3>Invite by email</h3>
          <div className="b-row">
            <input type="email" aria-label="Email" placeholder="name@company.com" value={email} onChange={(e) => setEmail(e.target.value)}
              onKeyDown={(e) => e.key === "Enter" && void send()} />
            <select aria-label="Role" value={role} onChange={(e) => setRole(e.target.value)}>
              <option value="member">Member</option>
              <option value="admin">Admin</option>
            </select>
            <button type="button" className="btn btn-primary" disabled={busy === "invite" || email.trim() === ""} onClick={() => void send()}>
              {busy === "invite" ? "Sending..." : "Send invite"}
            </button>
          </div>
          {note && <p role="status">{note}</p>}
          {invites.length > 0 && (
            <>
              <div className="section-label">Pending</div>
              <ul className="team-rows">
                {invites.map((i) => (
                  <li key={i.id} className="team-row">
                    <span className="team-row-text">{i.email} ({i.role})</span>
                    <button type="button" className="btn btn-small" disabled={busy === i.id} onClick={() => busy === null && void people.cancelInvite(i)}>
                      {busy === i.id ? "..." : "Cancel"}
                    </button>
                  </li>
                ))}
              </ul>
            </>
          )}
        </section>
      )}
      {admin && join?.code && (
        <section className="b-block">
          <h3>Join link</h3>
          <p>Or share this join link instead of an email invite. Anyone with it can join, as many people as you like, until you create a new one.</p>
          <input readOnly className="team-join-field" aria-label="Team join link" value={joinText(join)} onFocus={(e) => e.target.select()} />
          <div className="dialog-actions">
            <button type="button" className="btn" onClick={() => void copy(joinText(join))}>{copied ? "Copied" : "Copy"}</button>
            <button type="button" className="btn" title="Create a new link and stop the current one from working" disabled={busy === "rotate"}
              onClick={rotate}>{busy === "rotate" ? "..." : "New link"}</button>
          </div>
        </section>
      )}
    </div>
  );
}
