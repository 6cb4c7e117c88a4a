// The team server's address, where the user signs in and in the account
// settings: empty until the user (or their company) names one. An invite
// from another server suggests its address, which the user still takes by
// pressing the button. Signed in, the address is shown and stays put.
import { useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import "./account.css";

export const TEAM_SERVER_PLACEHOLDER = "https://teams.example.com";
export const COULD_NOT_SAVE = "Could not save the team server's address. Try again.";

type Kept = { url: string; signedInTo: string | null };
type Props = {
  /** An address to offer, such as the one an invite link names. */
  suggested?: string | null;
  /** Called with the address once it is saved. */
  onSaved?: (url: string) => void;
};

async function readKept(): Promise<Kept | null> {
  try {
    const answer = await api.teamServerGet();
    if (!answer || answer.ok !== true) return null;
    return { url: typeof answer.url === "string" ? answer.url : "", signedInTo: typeof answer.signedInTo === "string" ? answer.signedInTo : null };
  } catch {
    return null;
  }
}

export function TeamServerField({ suggested = null, onSaved }: Props) {
  const [kept, setKept] = useState<Kept | null>(null);
  const [typed, setTyped] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [saved, setSaved] = useState("");
  const shown = useRef(true);

  useEffect(() => {
    shown.current = true;
    void readKept().then((got) => {
      if (!shown.current || !got) return;
      setKept(got);
      setTyped(suggested && suggested !== got.url && !got.signedInTo ? suggested : got.url);
    });
    return () => {
      shown.current = false;
    };
  }, [suggested]);

  if (kept === null) return null;
  if (kept.signedInTo) {
    return (
      <div className="team-server-field">
        <span className="team-server-label">Team server</span>
        <span className="team-server-url">{kept.signedInTo}</span>
        <p className="muted small">Sign out to change the team server.</p>
      </div>
    );
  }

  const save = async () => {
    if (busy) return;
    setBusy(true);
    setError("");
    setSaved("");
    try {
      const answer = await api.teamServerSet({ url: typed.trim() });
      if (!shown.current) return;
      if (answer?.ok === true && typeof answer.url === "string") {
        setKept({ url: answer.url, signedInTo: null });
        setTyped(answer.url);
        setSaved(answer.url ? `Sign-ins now go to ${answer.url}.` : "No team server is set up.");
        onSaved?.(answer.url);
      } else {
        setError(typeof answer?.error === "string" && answer.error ? answer.error : COULD_NOT_SAVE);
      }
    } catch {
      if (shown.current) setError(COULD_NOT_SAVE);
    } finally {
      if (shown.current) setBusy(false);
    }
  };

  const changed = typed.trim() !== kept.url;
  const fromInvite = suggested !== null && suggested !== "" && typed.trim() === suggested && changed;
  return (
    <div className="team-server-field">
      <label className="team-server-label" htmlFor="team-server-url">Team server</label>
      <div className="team-server-row">
        <input id="team-server-url" className="signin-input" type="url" inputMode="url" autoComplete="url"
          placeholder={TEAM_SERVER_PLACEHOLDER} value={typed} disabled={busy}
          onChange={(event) => {
            setTyped(event.currentTarget.value);
            setSaved("");
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter" && changed) void save();
          }} />
        <button type="button" className="btn" disabled={busy || !changed} onClick={() => void save()}>
          {busy ? "Checking..." : "Use this server"}
        </button>
      </div>
      {fromInvite && <p className="signin-notice">Your invite is from this team server.</p>}
      {!fromInvite && kept.url === "" && !changed && (
        <p className="muted small">Enter the address of your company's team server, as your admin gave it to you.</p>
      )}
      {error && <p className="signin-error" role="alert">{error}</p>}
      {saved && <p className="signin-notice">{saved}</p>}
    </div>
  );
}
