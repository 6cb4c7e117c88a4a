// What the usage page and the bot usage line read from bots_usage: names of
// AIs and models, the shares of the bars and the footer's notes.
import { barShares, costText, modelDisplayName } from "../../models/formatText";

export type UsageTotal = { tokens?: number; cost_usd?: number | null; est?: Record<string, number>; runs?: number; tracked?: number };
export type UsageRow = UsageTotal & { id?: string; name?: string | null; ai?: string };
export type UsageAnswer = {
  windows?: { today?: UsageTotal; d7?: UsageTotal; d30?: UsageTotal };
  by_day?: { day: string; tokens?: number; cost_usd?: number | null }[];
  by_bot?: UsageRow[];
  more_bots?: number;
  by_model?: UsageRow[];
};

const AI_NAMES: Record<string, string> = {
  codex: "ChatGPT", grok: "Grok", grok_acp: "Grok (ACP)", open_model: "Open model", claude_code: "Claude",
};
export const aiName = (ai: string | undefined) => (ai ? AI_NAMES[ai] : undefined);

export function usageModelLabel(row: UsageRow | null | undefined): string {
  if (!row?.id || row.id === "unknown") return "Not reported";
  if (row.id === row.ai) return aiName(row.ai) ?? row.id;
  return modelDisplayName(row.id);
}

const hasCost = (row: UsageRow) => Number.isFinite(row.cost_usd ?? NaN);

/** Bars by cost when every row with tokens has one and some row has one; else by tokens. */
export function rowShares(rows: UsageRow[]): number[] {
  const byCost = rows.some(hasCost) && rows.every((r) => hasCost(r) || !r.tokens);
  return barShares(rows.map((r) => (byCost ? r.cost_usd : r.tokens)));
}

export const runsText = (n: number | undefined) => `${n ?? 0} ${n === 1 ? "run" : "runs"}`;

export function costTooltip(total: UsageTotal | null | undefined): string {
  const { estimated } = costText(total);
  return "What these runs would cost at API prices, as the AI reported it. On a Claude plan you don't pay this."
    + (estimated ? " Estimated from the model's list price." : "");
}

export function footerText(d30: UsageTotal | undefined): string {
  let text = "Dollar amounts are the API value the AI reports, what these runs would cost at API prices. "
    + "On a Claude or ChatGPT plan you don't pay this.";
  if (costText(d30).estimated) text += " Amounts marked est. are estimated from the model's list price.";
  const untracked = (d30?.runs ?? 0) - (d30?.tracked ?? 0);
  if (untracked > 0)
    text += ` ${untracked} ${untracked === 1 ? "run" : "runs"} didn't report usage (ChatGPT reports tokens only; live sessions and scripts report none).`;
  return text;
}
