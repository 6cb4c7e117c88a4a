// Changing the signed-in account's password. The team server ends every
// other session of the account when it takes the new one; this one stays.
import { useRef, useState } from "react";
import { api } from "../api/apiObject";
import { MIN_PASSWORD } from "./SignInCard";
import "./account.css";

export const PASSWORD_CHANGED = "Your password is changed. Your other devices are signed out.";
export const CHANGE_FAILED = "Could not change your password. Try again.";

export function ChangePasswordForm() {
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [done, setDone] = useState("");
  const working = useRef(false);

  const change = async () => {
    if (working.current || current === "" || next.length < MIN_PASSWORD) return;
    working.current = true;
    setBusy(true);
    setError("");
    setDone("");
    try {
      const answer = await api.teamPasswordChange({ currentPassword: current, password: next });
      if (answer?.ok === true && answer.changed === true) {
        setCurrent("");
        setNext("");
        setDone(PASSWORD_CHANGED);
      } else {
        setError(typeof answer?.error === "string" && answer.error ? answer.error : CHANGE_FAILED);
      }
    } catch {
      setError(CHANGE_FAILED);
    } finally {
      working.current = false;
      setBusy(false);
    }
  };

  return (
    <form className="signin-card compact change-password" aria-label="Change password" onSubmit={(event) => {
      event.preventDefault();
      void change();
    }}>
      <input className="signin-input" type="password" aria-label="Current password" placeholder="Current password"
        autoComplete="current-password" value={current} disabled={busy} onChange={(event) => setCurrent(event.currentTarget.value)} />
      <input className="signin-input" type="password" aria-label="New password" placeholder={`New password (${MIN_PASSWORD} or more characters)`}
        autoComplete="new-password" value={next} disabled={busy} onChange={(event) => setNext(event.currentTarget.value)} />
      {error && <p className="signin-error" role="alert">{error}</p>}
      {done && <p className="signin-notice">{done}</p>}
      <button type="submit" className="btn" disabled={busy || current === "" || next.length < MIN_PASSWORD}>
        {busy ? "Changing..." : "Change password"}
      </button>
    </form>
  );
}
