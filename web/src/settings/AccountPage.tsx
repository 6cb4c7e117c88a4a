// The "Account" page: who is signed in, and how Tavro looks and opens on
// this computer.
import { useCallback, useEffect, useState } from "react";
import { ChangePasswordForm } from "../account/ChangePasswordForm";
import { SignInCard } from "../account/SignInCard";
import { TeamServerField } from "../account/TeamServerField";
import { api, setStartOn, startOn } from "../api";
import { readSession, SESSION_UNKNOWN, type SessionState } from "../api/teamSession";
import type { Theme } from "../api/preferences";
import type { StartOn } from "../api/viewPreferences";
import type { BotsCall } from "../api/commandCall";
import { SkeletonCard } from "../ui";
import { BotIconsChoice } from "./BotIconsChoice";
import { BlockLabel, Segmented, SettingsPage, SettingsRow } from "./blocks/SettingsToggle";

type Session = { signedIn?: boolean; user?: { name?: string; email?: string } } | null;

export function profileOf(session: Session): { avatar: string; title: string; email: string | null; named: boolean } {
  const name = session?.user?.name || "";
  const email = session?.user?.email || "";
  return {
    avatar: (name || email || "?").charAt(0).toUpperCase(),
    title: name || email || "Signed in",
    email: email || null,
    named: name !== "" && email !== "",
  };
}

function useSession() {
  const [session, setSession] = useState<SessionState>(null);
  const [loading, setLoading] = useState(true);
  const read = useCallback(async () => {
    setSession(await readSession());
    setLoading(false);
  }, []);
  useEffect(() => {
    void read();
    const again = () => void read();
    window.addEventListener("focus", again);
    return () => window.removeEventListener("focus", again);
  }, [read]);
  return { session, loading, read };
}

function ProfileBlock({ onAuthChanged }: { onAuthChanged?: () => void }) {
  const { session, loading, read } = useSession();
  const [leaving, setLeaving] = useState(false);
  const after = async () => {
    await read();
    onAuthChanged?.();
  };
  const signOut = async () => {
    setLeaving(true);
    try {
      await api.teamLogout();
      await after();
    } catch {
      // A sign-out that did not go through leaves the button ready for another try.
    } finally {
      setLeaving(false);
    }
  };
  const profile = profileOf(session === "unknown" ? null : session);
  return (
    <section className="b-block" aria-label="Profile">
      <BlockLabel>Profile</BlockLabel>
      {loading ? (
        <SkeletonCard lines={1} />
      ) : session === "unknown" ? (
        <div className="b-row">
          <div className="b-row-text"><div className="b-row-line">{SESSION_UNKNOWN}</div></div>
          <button type="button" className="btn" onClick={() => void read()}>Try again</button>
        </div>
      ) : session?.signedIn ? (
        <>
        <div className="b-row b-profile">
          <span className="b-avatar" aria-hidden="true">{profile.avatar}</span>
          <div className="b-row-text">
            <div className="b-row-title">{profile.title}</div>
            <div className="b-row-line">
              {profile.named ? `${profile.email}. ` : ""}This account is your one identity across Tavro.
            </div>
          </div>
          <button type="button" className="btn" disabled={leaving} onClick={() => void signOut()}>
            {leaving ? "Signing out..." : "Sign out"}
          </button>
        </div>
        <TeamServerField />
        <BlockLabel>Password</BlockLabel>
        <ChangePasswordForm />
        </>
      ) : (
        <>
          <TeamServerField />
          <SignInCard title="Sign in or create your free account" subtitle="One Tavro account is your identity. Free, no password needed."
            onSignedIn={() => void after()} />
        </>
      )}
    </section>
  );
}

function StartOnRow() {
  const [where, setWhere] = useState<StartOn>(startOn);
  useEffect(() => {
    const follow = (e: Event) => {
      const detail = (e as CustomEvent).detail;
      setWhere(detail === "memory" || detail === "bots" ? detail : startOn());
    };
    window.addEventListener("tavro:start-on", follow);
    return () => window.removeEventListener("tavro:start-on", follow);
  }, []);
  return (
    <SettingsRow title="Start Tavro on" line="Memory opens Tavro on your memory and keeps bots one click away.">
      <Segmented label="Start Tavro on" value={where} onChoose={(v) => {
        setWhere(v);
        setStartOn(v);
      }} options={[{ value: "bots", label: "Bots" }, { value: "memory", label: "Memory" }]} />
    </SettingsRow>
  );
}

export function AccountPage({ onAuthChanged, theme, setTheme, call }: {
  onAuthChanged?: () => void;
  theme: Theme;
  setTheme: (theme: Theme) => void;
  call?: BotsCall;
}) {
  return (
    <SettingsPage title="Account">
      <div className="b-columns">
        <ProfileBlock onAuthChanged={onAuthChanged} />
        <section className="b-block" aria-label="Appearance">
          <BlockLabel>Appearance</BlockLabel>
          <div className="b-group">
            <SettingsRow title="Theme" line="Light or dark, on this computer.">
              <Segmented label="Theme" value={theme} onChoose={setTheme}
                options={[{ value: "light", label: "Light" }, { value: "dark", label: "Dark" }]} />
            </SettingsRow>
            <StartOnRow />
            <BotIconsChoice call={call} />
          </div>
        </section>
      </div>
    </SettingsPage>
  );
}
