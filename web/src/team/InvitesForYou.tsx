// The invites addressed to the signed-in user on the classic team page.
import { byTypeText, formatCount, lowerTypeLabel, plural } from "./teamAnswers";
import { type Invite, useInvites } from "./useInvites";

export function inviteLine(invite: Invite): string {
  const who = invite.invitedByName ? `${invite.invitedByName} invited you as ${invite.role}.` : `You are invited as ${invite.role}.`;
  const n = Number(invite.memberCount) || 0;
  return `${who} ${formatCount(n)} ${n === 1 ? "member" : "members"} on this team.`;
}

export function sharesLine(invite: Invite): string {
  const total = Number(invite.preview?.totalItems) || 0;
  if (total <= 0) return "";
  return `Shares ${plural(total, "item", "items")}: ${byTypeText(invite.preview?.byType, lowerTypeLabel)}.`;
}

export function InvitesForYou({ onAccepted }: { onAccepted: () => void }) {
  const { invites, busy, error, answer } = useInvites(
    (accept) => (accept ? "Could not accept that invite." : "Could not reject that invite."), onAccepted);
  if (!invites || (invites.length === 0 && !error)) return null;
  return (
    <section className="team-invites" aria-label="Invites for you">
      {invites.map((invite) => (
        <div key={invite.id} className="b-notice">
          <strong>{invite.teamName} invited you</strong>
          <p>{inviteLine(invite)}</p>
          {sharesLine(invite) && <p>{sharesLine(invite)}</p>}
          <div className="dialog-actions">
            <button type="button" className="btn btn-primary" disabled={busy === invite.id} onClick={() => void answer(invite, true)}>
              {busy === invite.id ? "Working..." : "Accept"}
            </button>
            <button type="button" className="btn" disabled={busy === invite.id} onClick={() => void answer(invite, false)}>Reject</button>
          </div>
        </div>
      ))}
      {error && <div className="b-warn" role="alert">{error}</div>}
    </section>
  );
}
