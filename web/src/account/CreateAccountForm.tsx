// A new account with a name, a first team and a password. The team server
// opens no session until the address is proven, so after the sign-up the
// form asks for the code it mailed; that code finishes the account with the
// password chosen here.
import { type KeyboardEvent, useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { CODE_LENGTH, CodeBoxes } from "./CodeBoxes";
import "./account.css";

export const VERIFY_FIRST = "Email verification is required before you can access the team workspace.";
export const SIGNUP_FAILED = "Signup failed.";
export const NO_TEAM_SERVER_REACHED = "Could not reach the team server.";
export const CODE_MISMATCH = "That code did not match. Try again.";

type Answer = { ok?: unknown; error?: unknown; requiresVerification?: unknown; verificationSent?: unknown } | null | undefined;
const errorOf = (answer: Answer, fallback: string) => (typeof answer?.error === "string" && answer.error ? answer.error : fallback);

export function CreateAccountForm({ onSignedIn }: { onSignedIn: () => void }) {
  const [name, setName] = useState("");
  const [teamName, setTeamName] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [code, setCode] = useState("");
  const [step, setStep] = useState<"form" | "code">("form");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");
  const shown = useRef(true);
  const working = useRef(false);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  const run = async (work: () => Promise<void>, unreachable: string) => {
    if (working.current) return;
    working.current = true;
    setBusy(true);
    setError("");
    setNotice("");
    try {
      await work();
    } catch {
      if (shown.current) setError(unreachable);
    } finally {
      working.current = false;
      if (shown.current) setBusy(false);
    }
  };

  const signUp = () => {
    if (email.trim() === "" || password === "") return;
    void run(async () => {
      const answer = (await api.teamSignup({
        email: email.trim(), password, name: name.trim(), teamName: teamName.trim() || null,
      })) as Answer;
      if (!shown.current) return;
      if (answer?.requiresVerification === true) {
        setCode("");
        setStep("code");
        setNotice(answer.verificationSent === false ? "We could not send the code right now. Try again in a minute." : VERIFY_FIRST);
      } else if (answer?.ok === true) {
        setPassword("");
        onSignedIn();
      } else {
        setError(errorOf(answer, SIGNUP_FAILED));
      }
    }, NO_TEAM_SERVER_REACHED);
  };

  const verify = () => {
    if (code.length < CODE_LENGTH) return;
    void run(async () => {
      const answer = (await api.teamVerifyEmail({ email: email.trim(), code })) as Answer;
      if (!shown.current) return;
      if (!answer || answer.ok !== true || (answer.error !== undefined && answer.error !== null)) {
        setError(errorOf(answer, CODE_MISMATCH));
        return;
      }
      setPassword("");
      onSignedIn();
    }, "Could not verify that code. Try again.");
  };

  const passwordKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") signUp();
  };

  const messages = (
    <>
      {error && <p className="signin-error b-warn" role="alert">{error}</p>}
      {notice && <p className="signin-notice">{notice}</p>}
    </>
  );

  if (step === "code") {
    return (
      <div className="signin-card compact create-account">
        <p>We emailed a 6-digit code to <strong>{email.trim()}</strong>. Enter it to finish creating your account.</p>
        <CodeBoxes code={code} disabled={busy} onChange={setCode} onSubmit={verify} />
        {messages}
        <button type="button" className="btn btn-primary" disabled={busy || code.length < CODE_LENGTH} onClick={verify}>
          {busy ? "Verifying..." : "Verify and continue"}
        </button>
        <div className="signin-quiet">
          <button type="button" className="btn-link" disabled={busy} onClick={() => {
            setStep("form");
            setError("");
            setNotice("");
          }}>Back</button>
        </div>
      </div>
    );
  }
  return (
    <div className="signin-card compact create-account">
      <input className="signin-input" aria-label="Your name" placeholder="Your name" autoComplete="name" value={name}
        disabled={busy} onChange={(event) => setName(event.currentTarget.value)} />
      <input className="signin-input" aria-label="Team name (optional)" placeholder="Team name (optional)" autoComplete="organization"
        value={teamName} disabled={busy} onChange={(event) => setTeamName(event.currentTarget.value)} />
      <input className="signin-input" type="email" aria-label="Email" placeholder="you@company.com" autoComplete="username"
        value={email} disabled={busy} onChange={(event) => setEmail(event.currentTarget.value)} />
      <input className="signin-input" type="password" aria-label="Password" placeholder="Password" autoComplete="new-password"
        value={password} disabled={busy} onChange={(event) => setPassword(event.currentTarget.value)} onKeyDown={passwordKey} />
      {messages}
      <button type="button" className="btn btn-primary" disabled={busy || email.trim() === "" || password === ""} onClick={signUp}>
        {busy ? "Working..." : "Create account"}
      </button>
    </div>
  );
}
