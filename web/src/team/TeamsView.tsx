// The team view of the classic shell: the account panel, the invites for
// the user and the teams browser, the last two only while signed in. Both
// are made afresh after a join anywhere, so an invite used by its code
// elsewhere is no longer offered.
import { useEffect, useState } from "react";
import type { ViewProps } from "../ui/classicViews";
import { InvitesForYou } from "./InvitesForYou";
import { handOffPendingInvite, TEAMS_CHANGED_EVENT } from "./pendingInvite";
import { TeamAccountPanel } from "./TeamAccountPanel";
import { isSignedIn, type SessionState, userIdOf } from "./teamAccount";
import { TeamsBrowser } from "./TeamsBrowser";
import "./team.css";

export function TeamPage() {
  const [session, setSession] = useState<SessionState>(null);
  const [reloads, setReloads] = useState(0);
  const signedIn = isSignedIn(session);
  useEffect(() => {
    if (signedIn) handOffPendingInvite();
  }, [signedIn]);
  useEffect(() => {
    const again = () => setReloads((n) => n + 1);
    window.addEventListener(TEAMS_CHANGED_EVENT, again);
    return () => window.removeEventListener(TEAMS_CHANGED_EVENT, again);
  }, []);
  return (
    <div className="team-page">
      <TeamAccountPanel onSession={setSession} />
      {signedIn && (
        <>
          <InvitesForYou key={reloads} onAccepted={() => setReloads((n) => n + 1)} />
          <TeamsBrowser key={reloads} currentUserId={userIdOf(session)} />
        </>
      )}
    </div>
  );
}

export function TeamsView(_props: ViewProps) {
  return <TeamPage />;
}
