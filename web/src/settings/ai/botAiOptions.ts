// The options of a bot's "Uses" row: automatic, each connected subscription
// and its accounts, and each open model; the bot's current value among them
// and what choosing one sends.

export type AiOption = { value: string; label: string; line?: string };
export type AiBot = { id: string; name: string; ai?: string; model?: string | null; bot_account?: string | null };

const PROVIDER_KEYS: Record<string, string> = { claude_code: "claude_code", codex: "codex", grok: "grok", grok_acp: "grok" };

const GPU_STATES: Record<string, string> = {
  asleep: "asleep", waking: "waking", awake: "awake", ready: "ready", busy: "awake", limit: "at its limit", credit: "no credit",
  no_gpu: "no GPU free", unreachable: "offline", setting_up: "setting up", failed: "failed",
};

export const accountsOf = (view: any, ai: string): { id: string; label: string }[] =>
  view?.accounts?.[PROVIDER_KEYS[ai] ?? ai] ?? [];

export function aiOptions(view: any, value: string): AiOption[] {
  const groups: any[] = view?.groups ?? [];
  const currentGroup = groups.find((g) => g.ai === view?.current?.ai);
  const out: AiOption[] = [{ value: "", label: value === "" && currentGroup ? `Automatic (${currentGroup.name})` : "Automatic" }];
  for (const g of groups.filter((x) => x.connected)) {
    const accounts = accountsOf(view, g.ai);
    const several = accounts.length > 1;
    out.push({ value: g.ai, label: g.name, line: several ? "Any account, in your order" : "Subscription" });
    if (several)
      for (const a of accounts) out.push({ value: `acct|${g.ai}|${a.id}`, label: `${g.name} · ${a.label}`, line: "This account only" });
  }
  for (const p of view?.open_groups ?? []) {
    const models: any[] = p.models ?? [];
    for (const m of models) {
      const label = p.custom ? (models.length > 1 ? `${p.name} · ${m.label}` : p.name) : m.label;
      out.push({ value: `open:${p.id}::${m.id}`, label, line: p.gpu ? `My GPU, ${GPU_STATES[p.status] ?? "asleep"}` : p.tag });
    }
  }
  return out;
}

/** The bot's choice as one of the option values; a bot record without its AI takes the choice the server holds for it. */
export function currentAiValue(bot: AiBot, view: any): string {
  const own = view?.current?.source === "bot" ? view.current : null;
  const ai = bot.ai ?? own?.ai ?? "app_default";
  const model = bot.model ?? (own?.preset && own?.model ? `${own.preset}::${own.model}` : null);
  if (ai === "open_model" && model?.includes("::")) return `open:${model}`;
  const account = view?.bot_account ?? bot.bot_account;
  if (account) {
    const value = `acct|${ai}|${account}`;
    if (aiOptions(view, value).some((o) => o.value === value)) return value;
  }
  return ai === "app_default" ? "" : ai;
}

/** The bots_ai_choose arguments for a picked value. */
export function chooseArgs(botId: string, value: string): Record<string, unknown> {
  if (value.startsWith("acct|")) {
    const [, ai, ...rest] = value.split("|");
    return { bot_id: botId, ai, account: rest.join("|"), as_bot_default: true };
  }
  if (value.startsWith("open:")) {
    const rest = value.slice("open:".length);
    const cut = rest.indexOf("::");
    return { bot_id: botId, ai: "open_model", preset: rest.slice(0, cut), model: rest.slice(cut + 2), as_bot_default: true };
  }
  return { bot_id: botId, ai: value || "app_default", account: "auto", as_bot_default: true };
}

/** How many real alternatives there are: a picker shows only with more than one. */
export function choiceCount(view: any): number {
  const groups = (view?.groups ?? []).filter((g: any) => g.connected);
  const accounts = groups.reduce((n: number, g: any) => n + (accountsOf(view, g.ai).length > 1 ? accountsOf(view, g.ai).length : 0), 0);
  const open = (view?.open_groups ?? []).reduce((n: number, p: any) => n + (p.models?.length ?? 0), 0);
  return groups.length + accounts + open;
}
