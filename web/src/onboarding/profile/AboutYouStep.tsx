// Setup step "About you": the user's profile, researched from their public
// LinkedIn page or typed in by hand.
import { useEffect, useState } from "react";
import { api } from "../../api";
import { IconCheck, Spinner } from "../../ui";
import { counted, text } from "../frame/answers";
import {
  EMPTY_FORM, formFromProfile, formIsBlank, isCompanyPage, linkedinErrorMessage, mergeResearch, normaliseUsername,
  PROFILE_EXAMPLE, PROFILE_PREFIX, type ProfileForm, profileSaved, profileToSave, researchSummary, type ResearchSummary,
} from "./linkedinProfile";
import { OnboardingStepFrame } from "../frame/OnboardingStepFrame";
import { ProfileFields } from "./ProfileFields";
import { ignore, useAlive } from "../../ui/useAlive";

type Props = { next: () => void; back?: () => void; researched: () => void };

const PROGRESS = [
  "Finding your public profile...", "Reading your About section and experience...", "Reading your recent posts...",
  "Piecing together who you are...",
];

export const PROFILE_NOT_SAVED =
  "Your profile could not be saved just now. What you typed is still here: try again, or skip for now.";

export function AboutYouStep({ next, back, researched }: Props) {
  const alive = useAlive();
  const [form, setForm] = useState<ProfileForm>(EMPTY_FORM);
  const [saved, setSaved] = useState(false);
  const [typed, setTyped] = useState("");
  const [busy, setBusy] = useState<null | "research" | "save">(null);
  const [error, setError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [research, setResearch] = useState<ResearchSummary | null>(null);
  const [manual, setManual] = useState(false);
  const [guide, setGuide] = useState(false);
  const [line, setLine] = useState(0);

  useEffect(() => {
    api.userProfileGet().then((profile) => {
      if (!alive.current) return;
      const loaded = formFromProfile(profile);
      setForm(loaded);
      if (!formIsBlank(loaded)) setSaved(true);
    }, ignore);
    api.linkedinStatus().then((status) => {
      if (alive.current && text(status?.username)) setTyped(text(status.username));
    }, ignore);
  }, [alive]);

  useEffect(() => {
    if (busy !== "research") return;
    setLine(0);
    const timer = setInterval(() => setLine((l) => Math.min(l + 1, PROGRESS.length - 1)), 3500);
    return () => clearInterval(timer);
  }, [busy]);

  const username = normaliseUsername(typed);
  const company = isCompanyPage(typed);
  const unresolvedError = error !== null && research === null;

  const startResearch = async () => {
    if (!username || company || busy) return;
    setBusy("research");
    setError(null);
    setResearch(null);
    const answer = await api.userProfileBuildFromLinkedin(username).catch(() => ({ ok: false, error: "unreachable" }));
    api.reportEvent("onboarding.linkedin", "linkedin", {
      ok: answer?.ok === true, error: answer?.ok === true ? null : (answer?.error ?? null),
      postsRead: answer?.postsRead ?? 0, rolesFound: answer?.rolesFound ?? 0, hasAbout: answer?.hasAbout === true,
    }).catch(ignore);
    if (!alive.current) return;
    if (answer?.ok === true) {
      setForm((f) => mergeResearch(f, answer.profile));
      setResearch(researchSummary(answer));
      setSaved(true);
      setManual(false);
    } else {
      setError(linkedinErrorMessage(answer?.error, username));
    }
    setBusy(null);
  };

  const continueOn = async () => {
    setBusy("save");
    setSaveError(null);
    const profile = profileToSave(form, research ? "linkedin" : "manual");
    const kept = await api.userProfileSet(profile).then((answer) => profileSaved(profile, answer), () => false);
    if (!alive.current) return;
    if (!kept) {
      // The typed profile stays on screen, so nothing the user wrote is lost.
      setSaveError(PROFILE_NOT_SAVED);
      setManual(true);
      return setBusy(null);
    }
    if (username && !unresolvedError) {
      api.linkedinConnect(username).catch(ignore);
      if ((research?.postsRead ?? 0) > 0) researched();
    }
    setBusy(null);
    next();
  };

  const edit = (value: string) => {
    setTyped(value);
    setError(null);
    if (research) {
      setResearch(null);
      setSaved(false);
    }
  };

  const ready = saved || manual || error !== null;
  const primary = ready ? (
    <button type="button" className="btn btn-primary" disabled={busy !== null} onClick={continueOn}>
      {busy === "save" && !research ? "Saving..." : error !== null && !saved ? "Continue without it" : "Continue"}
    </button>
  ) : (
    <button type="button" className="btn btn-primary" disabled={busy !== null || !username || company} onClick={startResearch}>
      {busy === "research" ? <><Spinner /> Researching...</> : "Research my LinkedIn"}
    </button>
  );

  return (
    <OnboardingStepFrame wide back={back} kicker="About you" title="Let Tavro get to know you"
      sub="Before it builds a single memory, Tavro does a deep read of your public LinkedIn: your About section, your experience, and your recent posts. That way every memory lands in context. It knows which companies are yours, where you've worked, and what you care about."
      footer={
        <>
          <button type="button" className="btn btn-link" disabled={busy !== null} onClick={() => {
            api.reportEvent("onboarding.skip", "linkedin", { researched: research !== null }).catch(ignore);
            next();
          }}>Skip for now</button>
          {primary}
        </>
      }>
      <label className="ob-field">
        <span className="ob-prefix">{PROFILE_PREFIX}</span>
        <input className="input" placeholder="yourname" aria-label="LinkedIn username" value={typed}
          disabled={busy !== null} onChange={(e) => edit(e.target.value)}
          onBlur={() => username !== typed && !company && setTyped(username)}
          onKeyDown={(e) => e.key === "Enter" && !saved && void startResearch()} />
      </label>
      {company ? (
        <p className="ob-warn">{`That is a company page. Paste your personal profile instead, like ${PROFILE_EXAMPLE}`}</p>
      ) : (
        <p className="muted ob-small">{`💡 Your username is the last part of your profile address, e.g. ${PROFILE_EXAMPLE}. Pasting the whole link works too.`}</p>
      )}
      <button type="button" className="btn btn-link" onClick={() => setGuide((g) => !g)}>
        {guide ? "Hide the guide" : "Show me where to find it"}
      </button>
      {guide && (
        <div className="card ob-card">
          <p>Open your LinkedIn profile with <strong>Me</strong>, then <strong>View profile</strong>. Your username follows
            {` ${PROFILE_PREFIX} `}in the address bar, and also shows under <strong>Public profile &amp; URL</strong>.</p>
        </div>
      )}
      {busy === "research" && !research && (
        <div className="card ob-card ob-pulse" role="status">
          <p>{PROGRESS[line]}</p>
          <p className="muted ob-small">This usually takes 10 to 30 seconds.</p>
        </div>
      )}
      {error && (
        <div className="card ob-card" role="alert">
          <p>{error}</p>
          <button type="button" className="btn btn-link" onClick={() => setManual(true)}>Type it in yourself instead</button>
          <p className="muted ob-small">Or just continue. Tavro still learns plenty from your website and your files.</p>
        </div>
      )}
      {saved && !manual && <SavedCard form={form} research={research} edit={() => setManual(true)} />}
      {manual && <ProfileFields form={form} change={setForm} />}
      {saveError && <p className="ob-alert" role="alert">{saveError}</p>}
      <p className="muted ob-small">🔒 Public information only. Tavro reads what anyone can see on your public profile, the
        same way a Google search would. It never signs in to your LinkedIn and cannot see your messages or anything private.</p>
    </OnboardingStepFrame>
  );
}

function SavedCard({ form, research, edit }: { form: ProfileForm; research: ResearchSummary | null; edit: () => void }) {
  return (
    <div className="card ob-card">
      <p><IconCheck size={14} /> <strong>{research ? "Found you" : "Profile saved"}</strong></p>
      <p>{form.name}{form.headline && ` · ${form.headline}`}</p>
      {research && (
        <div className="ob-row">
          {research.hasAbout && <span className="chip">About section</span>}
          <span className="chip">{counted(research.rolesFound, "role")}</span>
          {research.skillsCount > 0 && <span className="chip">{`${research.skillsCount} skills`}</span>}
          <span className="chip">{`${counted(research.postsRead, "post")} read`}</span>
        </div>
      )}
      {research && research.yours.length > 0 && <p className="ob-small">{`Yours: ${research.yours.join(", ")}`}</p>}
      {research && research.employers.length > 0 && <p className="ob-small">{`Worked at: ${research.employers.join(", ")}`}</p>}
      <p className="muted ob-small">Not you? Fix the username above and research again, or{" "}
        <button type="button" className="btn btn-link" onClick={edit}>edit the details</button></p>
    </div>
  );
}
