// One line in a bot's details with what it used in the last 7 days.
import type { BotsCall } from "../../api/commandCall";
import { costText, formatTokens } from "../../models/formatText";
import { usageFailed, UsagePoller, type UsageValue } from "./UsagePoller";
import { costTooltip, type UsageAnswer } from "./usageModel";

export function botUsageText(data: UsageAnswer): { title: string; line: string; tip?: string } {
  const d7 = data.windows?.d7;
  if (!d7?.runs) return { title: "Usage", line: "No runs in the last 7 days" };
  const cost = costText(d7);
  const today = data.windows?.today;
  const parts = [
    d7.tracked ? `${formatTokens(d7.tokens ?? 0)} tokens` : "Not tracked",
    cost.text && ` · ${cost.text}`,
    today?.tracked ? ` · Today ${formatTokens(today.tokens ?? 0)}` : "",
  ];
  return { title: "Usage, 7 days", line: parts.join(""), tip: costTooltip(d7) };
}

function Line({ value }: { value: UsageValue }) {
  if (!value || usageFailed(value)) return null;
  const { title, line, tip } = botUsageText(value);
  return (
    <div className="ai-usage-line" title={tip}>
      <h4>{title}</h4>
      <p>{line}</p>
    </div>
  );
}

export function BotUsageLine({ botId, call }: { botId: string; call: BotsCall }) {
  return <UsagePoller call={call} botId={botId}>{(value) => <Line value={value} />}</UsagePoller>;
}
