// The coded errors every failure of a recording is raised as.
export const DICTATION_ERRORS = {
  SIGN_IN: "sign_in_required",
  MIC_DENIED: "mic_denied",
  NO_MIC: "no_mic",
  MIC_BUSY: "mic_busy",
  MIC_ERROR: "mic_error",
  UNAVAILABLE: "unavailable",
  CONNECTION: "connection_failed",
  CONNECTION_LOST: "connection_lost",
} as const;

export type DictationErrorCode = (typeof DICTATION_ERRORS)[keyof typeof DICTATION_ERRORS];

export const DICTATION_LANGUAGE = "en";

export type DictationError = Error & { code: DictationErrorCode };

export function dictationError(code: DictationErrorCode, message: string): DictationError {
  return Object.assign(new Error(message), { code });
}

export function hasCode(error: unknown): error is DictationError {
  return error instanceof Error && typeof (error as { code?: unknown }).code === "string";
}

export const MESSAGES = {
  unsupported: "Voice is not supported here.",
  unavailable: "Voice is unavailable right now. Try again in a moment.",
  signIn: "Sign in to use voice.",
  connection: "Could not connect to voice. Check your connection and try again.",
  lost: "The connection dropped, so recording stopped. Everything up to that point is kept.",
};
