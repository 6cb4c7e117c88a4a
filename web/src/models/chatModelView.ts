// The chat model view of one bot's chat: which AI and model it runs on and
// what else it could run on, kept fresh by the hook below.
import { type DependencyList, useCallback, useEffect, useState } from "react";
import { callBotsRoute } from "../api";

export type ViewModel = { id: string; label?: string; line?: string };
export type ViewGroup = {
  ai: string; name?: string; logo?: string; tag?: string; connected?: boolean; blocked?: boolean; acp?: boolean; models?: ViewModel[];
};
export type OpenGroup = {
  id: string; name?: string; tag?: string; custom?: boolean; gpu?: boolean; status?: string; wake_s?: number; models?: ViewModel[];
};
export type ChatModelView = {
  current?: { ai?: string; model?: string; preset?: string; source?: string; label?: string; where?: string };
  groups?: ViewGroup[];
  open_groups?: OpenGroup[];
  accounts?: Record<string, { id: string; label?: string }[]>;
  chat_account?: string | null;
  locked?: boolean;
};

export const isChatModelView = (v: unknown): v is ChatModelView =>
  v !== null && typeof v === "object" && (Array.isArray((v as any).groups) || Array.isArray((v as any).open_groups));

export function useChatModels(botId: string | null | undefined, deps: DependencyList = [], thread?: string | null) {
  const [view, setView] = useState<ChatModelView | null>(null);
  const reload = useCallback(async (options: Record<string, unknown> = {}) => {
    if (!botId) return null;
    try {
      const answer = await callBotsRoute("bots_ai_models", { bot_id: botId, ...(thread ? { thread } : {}), ...options });
      setView(answer);
      return answer as ChatModelView;
    } catch {
      return null;
    }
  }, [botId, thread]);
  useEffect(() => {
    if (botId) void reload();
  }, [reload, botId, ...deps]);
  return { view, setView, reload };
}

/** The bots interface's other name for the same view. */
export const useBotModelView = useChatModels;
