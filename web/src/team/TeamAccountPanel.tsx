// The top of the classic team page: the signed-in account with its team and
// role and a way to sign out, or the team server's address with the sign-in
// and create-account forms. A session that could not be read is said to be
// unknown, and a sign-out that did not go through says so and keeps the
// signed-in line.
import { useEffect, useRef, useState } from "react";
import { CreateAccountForm } from "../account/CreateAccountForm";
import { SignInCard } from "../account/SignInCard";
import { TeamServerField } from "../account/TeamServerField";
import { pendingInviteServer } from "./pendingInvite";
import { api } from "../api/apiObject";
import { readSession, SESSION_UNKNOWN, type SessionState, type TeamSession } from "./teamAccount";
import { refusal } from "./teamAnswers";

export const SIGN_OUT_FAILED = "Could not sign out. Check your connection and try again.";

export function accountLine(session: TeamSession): string {
  const email = session.user?.email || session.me?.user?.email || "Your account";
  const team = session.me?.team?.name;
  const role = session.me?.role;
  return `${email}${team ? ` - ${team}` : ""}${role ? ` (${role})` : ""}`;
}

export function TeamAccountPanel({ onSession }: { onSession: (session: SessionState) => void }) {
  const [session, setSession] = useState<SessionState>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [mode, setMode] = useState<"signin" | "signup">("signin");
  const [suggested] = useState(pendingInviteServer);
  const live = useRef(true);
  const report = useRef(onSession);
  report.current = onSession;

  const read = async () => {
    const got = await readSession();
    if (!live.current) return;
    setSession(got);
    report.current(got);
  };
  useEffect(() => {
    live.current = true;
    void read();
    return () => {
      live.current = false;
    };
  }, []);

  const signOut = async () => {
    setBusy(true);
    setError("");
    try {
      const failed = refusal(await api.teamLogout(), SIGN_OUT_FAILED);
      if (failed !== null) setError(failed);
      else await read();
    } catch {
      setError(SIGN_OUT_FAILED);
    } finally {
      if (live.current) setBusy(false);
    }
  };

  if (session === "unknown") {
    return (
      <div className="b-row team-account">
        <div className="b-warn" role="alert">{SESSION_UNKNOWN}</div>
        <button type="button" className="btn" onClick={() => void read()}>Try again</button>
      </div>
    );
  }
  if (session?.signedIn === true) {
    return (
      <div className="team-account">
        <div className="b-row">
          <span className="chip chip-on">signed in</span>
          <span className="team-account-line">{accountLine(session)}</span>
          <button type="button" className="btn" disabled={busy} onClick={() => void signOut()}>{busy ? "..." : "Sign out"}</button>
        </div>
        {error && <div className="b-warn" role="alert">{error}</div>}
      </div>
    );
  }
  return (
    <div className="team-signin-card">
      <h2>Sign in to set up your teams</h2>
      <p>Sign in to share your Claude setup with your teams, or to install a team's shared setup on this machine.</p>
      {session !== null && (
        <>
          <TeamServerField suggested={suggested} />
          <div className="account-modes" role="group" aria-label="Sign in or create an account">
            <button type="button" className={mode === "signin" ? "chip chip-on" : "chip"} aria-pressed={mode === "signin"}
              onClick={() => setMode("signin")}>Sign in</button>
            <button type="button" className={mode === "signup" ? "chip chip-on" : "chip"} aria-pressed={mode === "signup"}
              onClick={() => setMode("signup")}>Create account</button>
          </div>
          {mode === "signin" ? <SignInCard compact onSignedIn={() => void read()} /> : <CreateAccountForm onSignedIn={() => void read()} />}
        </>
      )}
    </div>
  );
}
