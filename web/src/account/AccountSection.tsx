// Who is signed in, with a way to sign out; or the sign-in form. The session
// is read again whenever the window gets the focus back, since a sign-in may
// have finished in the browser meanwhile. A session that could not be read
// keeps what was shown, and is never taken for a signed-out one.
import { useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { SkeletonCard } from "../ui/Skeletons";
import { SignInCard } from "./SignInCard";
import { TeamServerField } from "./TeamServerField";
import "./account.css";

export const SIGN_OUT_FAILED = "Could not sign out. Try again.";

type Session = { signedIn?: boolean; unavailable?: boolean; user?: { email?: string } | null };

export function AccountSection({ onAuthChanged }: { onAuthChanged?: () => void }) {
  const [session, setSession] = useState<Session | null>(null);
  const [loading, setLoading] = useState(true);
  const [signingOut, setSigningOut] = useState(false);
  const [signOutError, setSignOutError] = useState<string | null>(null);
  const shown = useRef(true);
  const latest = useRef(0);

  const load = async () => {
    const asked = ++latest.current;
    try {
      const answer = (await api.teamSession()) as Session | null;
      if (shown.current && asked === latest.current && answer && typeof answer === "object" && !answer.unavailable) {
        setSession(answer);
      }
    } catch {
      // Keeps the session read before.
    } finally {
      if (shown.current && asked === latest.current) setLoading(false);
    }
  };

  useEffect(() => {
    shown.current = true;
    void load();
    const again = () => void load();
    window.addEventListener("focus", again);
    return () => {
      shown.current = false;
      window.removeEventListener("focus", again);
    };
  }, []);

  // A sign-out the program could not finish keeps the account shown and says so.
  const signOut = async () => {
    setSigningOut(true);
    setSignOutError(null);
    try {
      const answer = (await api.teamLogout()) as { ok?: unknown; error?: unknown } | null;
      if (answer?.ok !== true) {
        if (shown.current) setSignOutError(typeof answer?.error === "string" && answer.error ? answer.error : SIGN_OUT_FAILED);
        return;
      }
      await load();
      onAuthChanged?.();
    } catch (e) {
      if (shown.current) setSignOutError(e instanceof Error && e.message ? e.message : SIGN_OUT_FAILED);
    } finally {
      if (shown.current) setSigningOut(false);
    }
  };

  const signedIn = async () => {
    await load();
    onAuthChanged?.();
  };

  if (loading) return <SkeletonCard lines={2} />;
  if (session?.signedIn === true) {
    return (
      <div className="account-card">
        <span className="account-email">{session.user?.email || "Signed in"}</span>
        <button type="button" className="btn" disabled={signingOut} onClick={() => void signOut()}>
          {signingOut ? "Signing out..." : "Sign out"}
        </button>
        {signOutError && <p className="account-error" role="alert">{signOutError}</p>}
      </div>
    );
  }
  return (
    <>
      <TeamServerField />
      <SignInCard compact title="Sign in or create your free account"
        subtitle="One Tavro account = your identity. Free, no password needed." onSignedIn={() => void signedIn()} />
    </>
  );
}
