// What one run used: the tokens its model reported over all its turns, the
// model and where it ran, and its cost: the dollar cost when the provider
// reported one, else an estimate from the model's list price.
export function startUsage(model) {
  return {
    ai: model.ai ?? "open_model",
    preset: model.preset ?? model.provider ?? null,
    model: model.model ?? null,
    price: model.price ?? null,
    input_tokens: 0,
    output_tokens: 0,
    reported: false,
    cost_usd: null,
  };
}

export function addUsage(usage, { input_tokens: input, output_tokens: output, cost_usd: cost }) {
  if (Number.isFinite(input)) usage.input_tokens += input;
  if (Number.isFinite(output)) usage.output_tokens += output;
  if (Number.isFinite(cost)) usage.cost_usd = (usage.cost_usd ?? 0) + cost;
  usage.reported ||= Number.isFinite(input) || Number.isFinite(output);
}

// Rounded to a millionth of the currency, so sums stay readable.
const money = (amount) => Math.round(amount * 1e6) / 1e6;

export function usageRecord(usage) {
  const record = { ai: usage.ai, preset: usage.preset, model: usage.model };
  if (!usage.reported) return record;
  record.input_tokens = usage.input_tokens;
  record.output_tokens = usage.output_tokens;
  if (usage.cost_usd !== null) record.cost_usd = money(usage.cost_usd);
  else if (usage.price)
    record.est = {
      [usage.price.currency]: money((usage.input_tokens * usage.price.in + usage.output_tokens * usage.price.out) / 1e6),
    };
  return record;
}

export function recordUsage(db, runId, usage) {
  db.prepare("UPDATE bot_runs SET usage = ? WHERE id = ?").run(JSON.stringify(usageRecord(usage)), runId);
}
