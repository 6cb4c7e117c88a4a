// The pieces both team pages of the settings are made of: the header, the
// team picker, the sign-in prompt, the no-team state with its invites and
// its create-or-join form, and the gate that shows them before the page.
import { type ReactNode, useState } from "react";
import { SignInCard } from "../account/SignInCard";
import { TeamServerField } from "../account/TeamServerField";
import { pendingInviteServer } from "./pendingInvite";
import { SkeletonCard } from "../ui";
import { SettingsRow } from "../settings/blocks/SettingsToggle";
import { createTeam, joinTeam, SESSION_UNKNOWN, type Team } from "./teamAccount";
import { byTypeText, formatCount } from "./teamAnswers";
import type { TeamContext } from "./TeamContext";
import { type Invite, useInvites } from "./useInvites";
import "./team.css";

export function SettingsPageHeader({ title, meta, actions }: { title: string; meta?: ReactNode; actions?: ReactNode }) {
  return (
    <div className="b-page-head">
      <h2>{title}</h2>
      {meta && <p className="b-lede">{meta}</p>}
      {actions && <div className="b-actions">{actions}</div>}
    </div>
  );
}

export function TeamPicker({ teams, selectedId, onSelect }: { teams: readonly Team[]; selectedId: string | null; onSelect: (id: string) => void }) {
  if (teams.length < 2) return null;
  return (
    <label className="team-picker">
      Team{" "}
      <select aria-label="Team" value={selectedId ?? ""} onChange={(e) => onSelect(e.target.value)}>
        {teams.map((t) => <option key={t.id} value={t.id}>{t.name ?? t.id}</option>)}
      </select>
    </label>
  );
}

export function TeamSignInPrompt({ title, lede, onSignedIn }: { title: string; lede: string; onSignedIn: () => void }) {
  return (
    <div className="b-page">
      <SettingsPageHeader title={title} />
      <div className="b-notice"><strong>Sign in to use teams</strong><p>{lede}</p></div>
      <TeamServerField suggested={pendingInviteServer()} />
      <SignInCard compact title="Sign in or create your free account" subtitle="One Tavro account is your identity. Free, no password needed."
        onSignedIn={onSignedIn} />
    </div>
  );
}

function inviteLine(invite: Invite): string {
  const who = invite.invitedByName ? `${invite.invitedByName} invited you as ${invite.role}.` : `You are invited as ${invite.role}.`;
  const n = Number(invite.memberCount) || 0;
  const members = ` ${formatCount(n)} ${n === 1 ? "member" : "members"}.`;
  const total = Number(invite.preview?.totalItems) || 0;
  return `${who}${members}${total > 0 ? ` Shares ${byTypeText(invite.preview?.byType)}.` : ""}`;
}

export function PendingInvitesList({ onAccepted }: { onAccepted: () => void }) {
  const { invites, busy, error, answer } = useInvites(() => "Could not update that invite.", onAccepted);
  if (!invites || invites.length === 0) return error ? <div className="b-warn" role="alert">{error}</div> : null;
  return (
    <section className="b-block" aria-label="Invites">
      {invites.map((invite) => (
        <div key={invite.id} className="b-row">
          <div className="b-row-text">
            <div className="b-row-title">{invite.teamName} invited you</div>
            <div className="b-row-line">{inviteLine(invite)}</div>
          </div>
          <div className="b-row-end">
            <button type="button" className="btn btn-primary" disabled={busy === invite.id} onClick={() => void answer(invite, true)}>
              {busy === invite.id ? "Working..." : "Accept"}
            </button>
            <button type="button" className="btn" disabled={busy === invite.id} onClick={() => void answer(invite, false)}>Decline</button>
          </div>
        </div>
      ))}
      {error && <div className="b-warn" role="alert">{error}</div>}
    </section>
  );
}

export function CreateJoinTeamForm({ compact = false, onDone }: { compact?: boolean; onDone: (teamId: string | null) => void }) {
  const [name, setName] = useState("");
  const [code, setCode] = useState("");
  const [running, setRunning] = useState<"create" | "join" | null>(null);
  const [error, setError] = useState("");
  const run = async (which: "create" | "join") => {
    const text = which === "create" ? name : code;
    if (running !== null || text.trim() === "") return;
    setRunning(which);
    setError("");
    const outcome = which === "create" ? await createTeam(text) : await joinTeam(text);
    setRunning(null);
    if ("error" in outcome) return setError(outcome.error);
    if (which === "create") setName("");
    else setCode("");
    onDone(outcome.teamId);
  };
  const enter = (which: "create" | "join") => (e: React.KeyboardEvent) => {
    if (e.key === "Enter") void run(which);
  };
  return (
    <div className={compact ? "b-group team-form compact" : "b-group team-form"}>
      <SettingsRow title="Create a team" line="You become its admin and can invite people.">
        <input aria-label="Team name" placeholder="Team name" value={name} onChange={(e) => setName(e.target.value)} onKeyDown={enter("create")} />
        <button type="button" className="btn" disabled={running !== null || name.trim() === ""} onClick={() => void run("create")}>
          {running === "create" ? "Creating..." : "Create"}
        </button>
      </SettingsRow>
      <SettingsRow title="Join a team" line="Paste the invite code or link someone sent you.">
        <input aria-label="Invite code or link" placeholder="Invite code or link" value={code} onChange={(e) => setCode(e.target.value)}
          onKeyDown={enter("join")} />
        <button type="button" className="btn" disabled={running !== null || code.trim() === ""} onClick={() => void run("join")}>
          {running === "join" ? "Joining..." : "Join"}
        </button>
      </SettingsRow>
      {error && <div className="b-warn" role="alert">{error}</div>}
    </div>
  );
}

/**
 * What a team page shows before the page proper: a placeholder until the
 * session and teams are known, the sign-in prompt, a session or team list
 * that could not be read, or the no-team state.
 */
export function TeamGate({ ctx, title, signInLede, noTeamLede, children }: {
  ctx: TeamContext; title: string; signInLede: string; noTeamLede: string; children: (team: Team) => ReactNode;
}) {
  const { sess, teams, selected } = ctx;
  if (sess === "unknown" || teams === "failed") {
    return (
      <div className="b-page">
        <SettingsPageHeader title={title} />
        <div className="b-warn" role="alert">{sess === "unknown" ? SESSION_UNKNOWN : "Could not load your teams just now."}</div>
        <button type="button" className="btn" onClick={() => void ctx.reload()}>Try again</button>
      </div>
    );
  }
  if (sess === null || (sess.signedIn === true && teams === null)) {
    return <div className="b-page"><SettingsPageHeader title={title} /><SkeletonCard lines={3} /></div>;
  }
  if (sess.signedIn !== true) return <TeamSignInPrompt title={title} lede={signInLede} onSignedIn={() => void ctx.reload()} />;
  if (!selected) {
    return (
      <div className="b-page">
        <SettingsPageHeader title={title} />
        <PendingInvitesList onAccepted={() => void ctx.loadTeams()} />
        <div className="b-notice"><strong>You are not on a team yet</strong><p>{noTeamLede}</p></div>
        <CreateJoinTeamForm onDone={(id) => void ctx.loadTeams(id ?? undefined)} />
      </div>
    );
  }
  return <>{children(selected)}</>;
}

