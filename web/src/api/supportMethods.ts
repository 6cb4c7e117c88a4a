// The help dialog's calls. They never reject: a dialog that asks for help
// must not fail itself, so every failure comes back as an answer.
import { isDemoMode } from "./previewMode";
import { invoke } from "./bridge";
import { type Answer, HAS_DESKTOP_SHELL } from "./commandCall";

const offline = (): boolean => isDemoMode() || !HAS_DESKTOP_SHELL;
const given = (value: unknown): boolean => value !== undefined && value !== null && value !== "";
const messageOf = (error: unknown): string => (error instanceof Error ? error.message : String(error));

async function invokeBody(command: string, body: Record<string, unknown>): Promise<Answer> {
  try {
    return await invoke(command, { body });
  } catch (error) {
    return { ok: false, code: "unreachable", error: messageOf(error) };
  }
}

export async function supportChatStatus(): Promise<Answer> {
  if (offline()) return { ok: false, enabled: false };
  try {
    return await invoke("support_chat_status");
  } catch {
    return { ok: false, enabled: false };
  }
}

export type SupportChatRequest = {
  message: string;
  chatId?: string | null;
  email?: string | null;
  appVersion?: string;
  platform?: string;
};

export async function supportChat(request: SupportChatRequest): Promise<Answer> {
  if (offline()) return { ok: false, code: "unavailable" };
  const { message, chatId, email, appVersion = "", platform = "" } = request;
  return invokeBody("support_chat", {
    message,
    appVersion,
    platform,
    ...(given(chatId) ? { chatId } : {}),
    ...(given(email) ? { email } : {}),
  });
}

export type SupportEscalation = {
  chatId: string;
  email?: string | null;
  note?: string;
  appVersion?: string;
  platform?: string;
};

export async function supportChatEscalate(request: SupportEscalation): Promise<Answer> {
  if (offline()) return { ok: false, code: "unavailable" };
  const { chatId, email, note = "", appVersion = "", platform = "" } = request;
  return invokeBody("support_chat_escalate", {
    chatId,
    note,
    appVersion,
    platform,
    ...(given(email) ? { email } : {}),
  });
}

export type SupportRequest = {
  email: string;
  requestType?: string;
  message: string;
  appVersion?: string;
  platform?: string;
  images?: { name: string; type: string; data: string }[];
};

// Through our server to the team server of the settings, the road the chat's
// hand-over takes too, so one setting serves both.
export async function submitSupport(request: SupportRequest): Promise<Answer> {
  if (isDemoMode()) return { ok: true };
  if (!HAS_DESKTOP_SHELL) {
    return { ok: false, unavailable: true, error: "Contact support from the Tavro desktop app." };
  }
  const { email, requestType = "question", message, appVersion = "", platform = "", images = [] } = request;
  const body = { email, requestType, message, appVersion, platform, ...(images.length > 0 ? { images } : {}) };
  try {
    const answer = (await invoke("support_submit", { body })) as { ok?: unknown; error?: unknown } | null;
    if (answer?.ok === true) return { ok: true };
    const error = typeof answer?.error === "string" && answer.error !== "" ? answer.error : "Could not reach support right now.";
    return { ok: false, error };
  } catch (error) {
    return { ok: false, error: (error instanceof Error && error.message) || "Could not reach support right now." };
  }
}
