// The team session as every page that shows who is signed in reads it. A
// session our server could not read is "unknown": never taken for signed out.
import { api } from "./apiObject";

export type TeamSession = { signedIn?: boolean; user?: { id?: string; name?: string; email?: string }; me?: { user?: { id?: string; email?: string }; team?: { name?: string }; role?: string } };
export type SessionState = TeamSession | null | "unknown";

export const SESSION_UNKNOWN = "Could not read your Tavro account just now.";

export async function readSession(): Promise<TeamSession | "unknown"> {
  try {
    const answer = await api.teamSession();
    if (!answer || typeof answer !== "object" || answer.unavailable || answer.ok === false) return "unknown";
    return answer as TeamSession;
  } catch {
    return "unknown";
  }
}
