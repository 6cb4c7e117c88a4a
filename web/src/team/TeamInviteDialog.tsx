// The one place where an invite code (from a tavro://invite link, from a
// team screen, or kept while the person signed in) becomes a preview of the
// invite and, once confirmed, membership of the team. Mounted once for the
// life of the window; it shows nothing until a code arrives.
import { useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { listen } from "../api/bridge";
import { PAGE_EVENTS, sendPageEvent } from "../api/pageEvents";
import { dropPendingInvite, INVITE_CODE_EVENT, keepPendingInvite, TEAMS_CHANGED_EVENT } from "./pendingInvite";
import { messageOf } from "./teamAnswers";
import "./team.css";

export type InvitePhase = "idle" | "loading" | "ready" | "joining" | "done" | "error";

export type InvitePreview = {
  ok?: boolean; unavailable?: boolean; state?: string; teamName?: string; memberCount?: number; role?: string;
  invitedByName?: string; email?: string; preview?: { totalItems?: number };
  /** The team server the invite lives on. */
  teamServer?: string;
};

type SessionAnswer = { signedIn?: boolean; baseUrl?: string } | null;

/** Signed in where the invite lives: a session on another team server cannot accept it. */
export function signedInFor(session: SessionAnswer, preview: InvitePreview): boolean {
  if (session?.signedIn !== true) return false;
  return !preview.teamServer || !session.baseUrl || session.baseUrl === preview.teamServer;
}

export const INVITE_STATE_TEXTS: Readonly<Record<string, string>> = {
  expired: "This invite has expired. Ask an admin of the team to send you a new one.",
  accepted: "This invite has already been used. If you already joined, open the Team tab.",
  revoked: "This invite was cancelled. Ask an admin of the team to send you a new one.",
  rejected: "This invite was declined. Ask an admin to send you a new one if that was a mistake.",
};
const GONE = "This invite is no longer available.";
const INVALID = "This invite link isn't valid. Ask whoever invited you to send a new one.";
const OFFLINE = "This invite link isn't available right now. Check your connection and try again.";
const JOIN_FAILED = "Could not join that team.";

type Shown = { phase: InvitePhase; preview: InvitePreview | null; signedIn: boolean; errorText: string; joinedName: string };
const CLOSED: Shown = { phase: "idle", preview: null, signedIn: false, errorText: "", joinedName: "" };

const goToTeam = () => sendPageEvent(PAGE_EVENTS.navigate, { view: "team" });

function inviteLine(p: InvitePreview): string {
  const role = p.role === "admin" ? "an admin" : "a member";
  const who = p.invitedByName ? `${p.invitedByName} invited you as ${role}.` : `You have been invited as ${role}.`;
  const n = p.memberCount;
  if (typeof n !== "number" || n === 0) return who;
  return `${who} ${n === 1 ? "1 person is" : `${n} people are`} already here.`;
}

export function TeamInviteDialog() {
  const [shown, setShown] = useState<Shown>(CLOSED);
  const currentCode = useRef<string | null>(null);
  const previewBusy = useRef(false);
  const mounted = useRef(true);
  const set = (next: Partial<Shown>) => {
    if (mounted.current) setShown((now) => ({ ...now, ...next }));
  };

  const open = async (given: unknown) => {
    const code = typeof given === "string" ? given.trim() : "";
    if (code === "" || previewBusy.current) return;
    previewBusy.current = true;
    currentCode.current = code;
    set({ ...CLOSED, phase: "loading" });
    try {
      const preview = (await api.invitePreview({ code })) as InvitePreview | null;
      if (!preview || preview.unavailable) {
        set(CLOSED);
        currentCode.current = null;
      } else if (preview.ok !== true) {
        set({ phase: "error", errorText: INVALID });
      } else if (preview.state !== undefined && preview.state !== null && preview.state !== "pending") {
        dropPendingInvite();
        set({ phase: "error", errorText: INVITE_STATE_TEXTS[preview.state] ?? GONE });
      } else {
        const session = (await api.teamSession().catch(() => null)) as SessionAnswer;
        set({ phase: "ready", preview, signedIn: signedInFor(session, preview) });
      }
    } catch {
      set({ phase: "error", errorText: OFFLINE });
    } finally {
      previewBusy.current = false;
    }
  };

  useEffect(() => {
    mounted.current = true;
    let unlisten: (() => void) | null = null;
    let gone = false;
    api.takeInviteCode().then((code: unknown) => void open(code), () => {});
    // The program keeps a link's code until it is taken; one that came as an
    // event is taken too, so the next load of the page does not open it again.
    const fromLink = (code: unknown) => {
      api.takeInviteCode().catch(() => null);
      void open(code);
    };
    listen<unknown>("deep-link://invite", fromLink).then((stop) => {
      if (gone) stop();
      else unlisten = stop;
    }, () => {});
    const onCode = (e: Event) => {
      const code = (e as CustomEvent).detail?.code;
      if (typeof code === "string") void open(code);
    };
    window.addEventListener(INVITE_CODE_EVENT, onCode);
    return () => {
      gone = true;
      mounted.current = false;
      unlisten?.();
      window.removeEventListener(INVITE_CODE_EVENT, onCode);
    };
  }, []);

  const close = () => {
    currentCode.current = null;
    set(CLOSED);
  };
  const join = async () => {
    const code = currentCode.current;
    if (code === null) return;
    const preview = shown.preview;
    set({ phase: "joining", errorText: "" });
    try {
      const answer = await api.inviteAccept({ code });
      if (answer?.ok === true) {
        dropPendingInvite();
        set({ phase: "done", joinedName: answer.team?.name || preview?.teamName || "the team" });
        window.dispatchEvent(new Event(TEAMS_CHANGED_EVENT));
      } else {
        set({ phase: "error", errorText: typeof answer?.error === "string" && answer.error ? answer.error : JOIN_FAILED });
      }
    } catch (failure) {
      set({ phase: "error", errorText: messageOf(failure) || JOIN_FAILED });
    }
  };
  const signInFirst = () => {
    if (currentCode.current) keepPendingInvite(currentCode.current);
    goToTeam();
    close();
  };

  const { phase, preview, signedIn, errorText, joinedName } = shown;
  if (phase === "idle") return null;
  const total = preview?.preview?.totalItems;
  return (
    <div className="overlay team-invite-backdrop" onClick={close}>
      <div className="overlay-card team-invite-card" role="dialog" aria-modal="true" aria-label="Team invite"
        onClick={(e) => e.stopPropagation()}>
        {phase === "loading" && <p><span className="pill-dot pill-dot-pulse" aria-hidden="true" /> Loading invite…</p>}
        {(phase === "ready" || phase === "joining") && preview && (
          <>
            <div className="section-label">Team invite</div>
            <h2>Join {preview.teamName || "this team"}</h2>
            <p>{inviteLine(preview)}</p>
            {typeof total === "number" && total !== 0 && (
              <p>Joining adds {total} shared {total === 1 ? "item" : "items"} from your teammates to your Claude setup.</p>
            )}
            {preview.email && (
              <div className="b-note">
                This invite was sent to <strong>{preview.email}</strong>. You need to be signed in to Tavro with that email address to accept it.
              </div>
            )}
            {!signedIn && preview.teamServer && (
              <p className="muted">This team is on the team server at {preview.teamServer}.</p>
            )}
            <div className="dialog-actions">
              <button type="button" className="btn" disabled={phase === "joining"} onClick={close}>Cancel</button>
              {signedIn ? (
                <button type="button" className="btn btn-primary" disabled={phase === "joining"} onClick={() => void join()}>
                  {phase === "joining" ? "Joining…" : "Join team"}
                </button>
              ) : (
                <button type="button" className="btn btn-primary" onClick={signInFirst}>Sign in to join</button>
              )}
            </div>
          </>
        )}
        {phase === "done" && (
          <>
            <h2>You joined {joinedName}</h2>
            <p>What your teammates share now shows up on the Team tab.</p>
            <div className="dialog-actions">
              <button type="button" className="btn" onClick={close}>Close</button>
              <button type="button" className="btn btn-primary" onClick={() => {
                goToTeam();
                close();
              }}>Open Team</button>
            </div>
          </>
        )}
        {phase === "error" && (
          <>
            <h2>Couldn't join</h2>
            <p>{errorText || "This invite isn't available."}</p>
            <div className="dialog-actions">
              <button type="button" className="btn" onClick={close}>Close</button>
            </div>
          </>
        )}
      </div>
    </div>
  );
}
