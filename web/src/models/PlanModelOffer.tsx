// The models a subscription accepts, offered when a chat's answer failed
// because its model is not supported there.
import { useState } from "react";
import { callBotsRoute } from "../api";
import { AiLogo } from "../ui";
import { useChatModels } from "./chatModelView";

export function PlanModelOffer({ bot, ai, onPicked }: { bot: { id: string }; ai: string; onPicked?: () => void }) {
  const { view, reload } = useChatModels(bot.id);
  const [picking, setPicking] = useState<string | null>(null);
  const group = view?.groups?.find((g) => g.ai === ai);
  const models = group?.models ?? [];
  if (models.length === 0) return null;
  const pick = async (model: string) => {
    setPicking(model);
    try {
      await callBotsRoute("bots_ai_choose", { bot_id: bot.id, ai, model });
      await reload();
      onPicked?.();
    } catch {
      // The offer stays as it was; the chat shows its own error.
    } finally {
      setPicking(null);
    }
  };
  return (
    <div className="cm-offer">
      <span className="lm-small">Models your plan accepts:</span>{" "}
      {models.slice(0, 4).map((m) => (
        <button key={m.id} type="button" className="btn btn-small" disabled={picking !== null} onClick={() => void pick(m.id)}>
          <AiLogo ai={group?.logo ?? ai} size={14} /> {picking === m.id ? "Switching" : m.label ?? m.id}
        </button>
      ))}
    </div>
  );
}
