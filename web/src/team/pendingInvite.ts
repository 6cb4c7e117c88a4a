// The invite code kept while the person signs in, and its hand-back to the
// invite dialog once a team screen sees a signed-in session. A storage
// failure changes nothing.
export const PENDING_INVITE_KEY = "tavro_pending_invite";
export const INVITE_CODE_EVENT = "tavro:invite-code";
export const TEAMS_CHANGED_EVENT = "tavro:teams-changed";

export function keepPendingInvite(code: string): void {
  try {
    localStorage.setItem(PENDING_INVITE_KEY, code);
  } catch {
    // Without storage the person pastes the code again after signing in.
  }
}

export function dropPendingInvite(): void {
  try {
    localStorage.removeItem(PENDING_INVITE_KEY);
  } catch {
    // Nothing to drop when storage is not there.
  }
}

/** Moves a kept code into the invite dialog: the key goes first, so it is handed back once. */
export function handOffPendingInvite(): void {
  let code: string | null = null;
  try {
    code = localStorage.getItem(PENDING_INVITE_KEY);
  } catch {
    return;
  }
  if (!code) return;
  dropPendingInvite();
  try {
    window.dispatchEvent(new CustomEvent(INVITE_CODE_EVENT, { detail: { code } }));
  } catch {
    // The dialog is then not told; the person can open the link again.
  }
}

/** The team server that the kept invite link names, if it names one. */
export function pendingInviteServer(): string | null {
  let code: string | null = null;
  try {
    code = localStorage.getItem(PENDING_INVITE_KEY);
  } catch {
    return null;
  }
  return inviteServerOf(code);
}

export function inviteServerOf(code: string | null | undefined): string | null {
  if (!code || !code.startsWith("tavro://invite")) return null;
  try {
    return new URL(code).searchParams.get("server") || null;
  } catch {
    return null;
  }
}
