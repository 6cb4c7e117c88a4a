// The "Uses" row of a bot's details: which AI the bot thinks with, as a
// picker when there is more than one to choose from, else as plain text.
// The server enforces the choice; the row shows and stores it.
import { useEffect, useRef, useState } from "react";
import { errorText } from "../../api/commandCall";
import { MenuSelect } from "../../ui";
import type { BotsCall } from "../../api/commandCall";
import { type AiBot, aiOptions, chooseArgs, choiceCount, currentAiValue } from "./botAiOptions";

export function BotAiChoiceRow({ bot, onChanged, call }: { bot: AiBot; onChanged?: () => void; call: BotsCall }) {
  const [view, setView] = useState<any>(null);
  const [error, setError] = useState<string | null>(null);
  const loads = useRef(0);

  useEffect(() => {
    const turn = ++loads.current;
    call("bots_ai_models", { bot_id: bot.id }).then(
      (answer) => turn === loads.current && setView(answer),
      () => turn === loads.current && setView(null),
    );
  }, [bot.id, bot.ai, bot.model, bot.bot_account, call]);

  const value = currentAiValue(bot, view);
  const options = aiOptions(view, value);
  const picker = choiceCount(view) > 1;
  const currentGroup = (view?.groups ?? []).find((g: any) => g.ai === view?.current?.ai);
  const text = options.find((o) => o.value === value && value.startsWith("open:"))?.label ?? currentGroup?.name ?? "Your default";
  const pinned = value.startsWith("open:") || value.startsWith("acct|");
  const line = error ?? (pinned ? "Always used for this bot. A chat can still switch for itself."
    : picker ? "A chat can still switch for itself." : "The one subscription you have connected.");

  const choose = async (next: string) => {
    setError(null);
    try {
      const answer = await call("bots_ai_choose", chooseArgs(bot.id, next));
      loads.current += 1;
      setView(answer);
      onChanged?.();
    } catch (e) {
      setError(errorText(e));
    }
  };

  return (
    <div className="b-row ai-uses">
      <div className="b-row-text">
        <div className="b-row-title">Uses</div>
        <div className={error ? "b-row-line b-error" : "b-row-line"}>{line}</div>
      </div>
      <div className="b-row-end">
        {picker ? <MenuSelect label={`AI for ${bot.name}`} value={value} options={options} onChange={(v) => void choose(v)} />
          : <span>{text}</span>}
      </div>
    </div>
  );
}
