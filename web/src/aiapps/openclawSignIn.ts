// The OpenClaw browser sign-in as the AI apps screen runs it.
export type PendingSignIn = { appId: string; authUrl: string; state: string | null; busy: boolean; error: string | null };
export type CallbackPayload = { code?: unknown; state?: unknown };

export const MISMATCH_TEXT = "That approval didn't match this sign-in. Click Connect to try again.";

export function stateOf(authUrl: string): string | null {
  try {
    return new URL(authUrl).searchParams.get("state");
  } catch {
    return null;
  }
}

const trimmed = (value: unknown) => (typeof value === "string" ? value.trim() : "");

// What one callback means for the pending sign-in: ignore it, show the
// mismatch, or finish with the code (and the state, for the server to check).
export type CallbackStep = { kind: "ignore" } | { kind: "mismatch" } | { kind: "finish"; code: string; state: string | null };

export function callbackStep(pending: PendingSignIn | null, payload: CallbackPayload | null | undefined): CallbackStep {
  const code = trimmed(payload?.code);
  const state = trimmed(payload?.state);
  if (code === "" || !pending || pending.appId !== "openclaw") return { kind: "ignore" };
  if (pending.state && state !== "" && pending.state !== state) return { kind: "mismatch" };
  return { kind: "finish", code, state: state === "" ? null : state };
}
