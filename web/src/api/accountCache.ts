// Remembers who signed in last on this machine, to fill e-mail fields and the
// like. Whether anyone is signed in is the account commands' business.
import { demoAccount } from "../demo/demoWorld";
import { isDemoMode } from "./previewMode";
import { ACCOUNT_KEY, readStoredAccount, type StoredAccount } from "./storedAccount";

export function cachedAccount(): StoredAccount | null {
  return isDemoMode() ? demoAccount() : readStoredAccount();
}

export function storeAccount(email: string, uid?: string | null): void {
  if (isDemoMode() || !email) return;
  try {
    const keptUid = readStoredAccount()?.uid ?? null;
    localStorage.setItem(ACCOUNT_KEY, JSON.stringify({ email, uid: uid ?? keptUid }));
  } catch {
    // A full or blocked storage only costs the pre-filled e-mail next time.
  }
}

export function clearAccount(): void {
  if (isDemoMode()) return;
  try {
    localStorage.removeItem(ACCOUNT_KEY);
  } catch {
    // Nothing to undo: the stored account is only a convenience.
  }
}

/** Remembers the account an answer names, and hands the answer back unchanged. */
export function accountFromAnswer<T>(answer: T): T {
  try {
    const found = answer as { user?: { email?: unknown; id?: unknown }; uid?: unknown } | null;
    const email = found?.user?.email;
    const uid = found?.user?.id ?? found?.uid;
    if (typeof email === "string" && email !== "") {
      storeAccount(email, uid === undefined || uid === null ? null : String(uid));
    }
  } catch {
    // An odd answer is passed on as it came.
  }
  return answer;
}
