// Text forms shared by the chat, bot, usage and model screens: durations,
// token counts, money, reset times, bar shares and model names.

const finite = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** "12s", "3m 5s", "2h 10m" or "2h"; empty for a missing value. */
export function formatDuration(ms: unknown): string {
  if (!finite(ms)) return "";
  const total = Math.max(0, Math.round(ms / 1000));
  if (total < 60) return `${total}s`;
  if (total < 3600) return `${Math.floor(total / 60)}m ${total % 60}s`;
  const minutes = Math.floor((total % 3600) / 60);
  return `${Math.floor(total / 3600)}h${minutes ? ` ${minutes}m` : ""}`;
}

const dropPointZero = (text: string) => text.replace(/\.0$/, "");

export function formatTokens(count: unknown): string {
  if (!finite(count)) return "";
  if (count >= 1_000_000) {
    const m = count / 1_000_000;
    return `${count >= 10_000_000 ? Math.round(m) : m.toFixed(1)}M`;
  }
  if (count >= 1000) {
    const k = count / 1000;
    return `${count >= 10_000 ? Math.round(k) : dropPointZero(k.toFixed(1))}k`;
  }
  return String(Math.round(count));
}

const SYMBOLS: Record<string, string> = { USD: "$", EUR: "€", GBP: "£" };

// Halves round up, as people count money.
const roundHalfUp = (v: number, places: number) => {
  const f = 10 ** places;
  return Math.floor(v * f + 0.5 + 1e-9) / f;
};

export function formatMoney(amount: unknown, currency = "USD"): string {
  if (!finite(amount)) return "";
  const symbol = SYMBOLS[currency] ?? `${currency} `;
  if (amount > 0 && amount < 0.01) return `<${symbol}0.01`;
  if (Math.abs(amount) >= 100) return `${symbol}${roundHalfUp(amount, 0).toLocaleString("en-US")}`;
  return `${symbol}${roundHalfUp(amount, 2).toFixed(2)}`;
}

export function costText(cost: { cost_usd?: unknown; est?: Record<string, unknown> } | null | undefined) {
  const parts: string[] = [];
  if (finite(cost?.cost_usd)) parts.push(formatMoney(cost.cost_usd));
  let estimated = false;
  for (const [currency, amount] of Object.entries(cost?.est ?? {})) {
    if (!finite(amount)) continue;
    parts.push(`${formatMoney(amount, currency)} est.`);
    estimated = true;
  }
  return { text: parts.join(" + "), estimated };
}

const clock = (d: Date) => d.toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
const sameDay = (a: Date, b: Date) =>
  a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** The time alone for today, "tomorrow " and the time for tomorrow, else the weekday and the time. */
export function formatRetryTime(ms: unknown, now: number = Date.now()): string {
  if (!finite(ms)) return "";
  const at = new Date(ms);
  const today = new Date(now);
  if (sameDay(at, today)) return clock(at);
  const tomorrow = new Date(today.getFullYear(), today.getMonth(), today.getDate() + 1);
  if (sameDay(at, tomorrow)) return `tomorrow ${clock(at)}`;
  return `${at.toLocaleDateString(undefined, { weekday: "short" })} ${clock(at)}`;
}

/** Each value as a share of the largest, at least 3 when above 0. */
export function barShares(values: readonly unknown[]): number[] {
  const largest = Math.max(0, ...values.map((v) => (finite(v) ? v : 0)));
  return values.map((v) => {
    if (!finite(v) || v <= 0 || largest <= 0) return 0;
    return Math.max(3, Math.round((v / largest) * 100));
  });
}

const CLAUDE_ID = /^(?:claude-)?(opus|sonnet|haiku|fable)(?:-(\d+(?:-\d+)*?))?(?:-(\d{8}))?(?:\[1m\])?$/i;

/** A readable name for a model id ("Not reported" for none). */
export function modelDisplayName(id: unknown): string {
  const text = typeof id === "string" ? id : "";
  if (text === "") return "Not reported";
  const last = text.split("::").pop() ?? text;
  const m = CLAUDE_ID.exec(last);
  if (!m) return last;
  const family = m[1].toLowerCase();
  const version = m[2] ? m[2].replace(/-/g, ".") : family === "fable" ? "5.2" : "5.5";
  return `Claude ${family[0].toUpperCase()}${family.slice(1)} ${version}`;
}

/** Dollars with two decimals, "-" for a missing value. */
export function dollars(amount: unknown): string {
  return finite(amount) ? `$${amount.toFixed(2)}` : "-";
}

/** How long a sleeping model takes to answer its first message. */
export function wakeTimeText(seconds: unknown): string {
  const s = finite(seconds) ? seconds : 40;
  if (s < 60) return `about ${Math.max(10, Math.round(s / 5) * 5)}s`;
  return `about ${Math.round(s / 60)} min`;
}

/** Download counts of the model hub: 999, 13K, 1.3M, 25M. */
export function downloadsText(count: unknown): string {
  const n = finite(count) ? count : 0;
  if (n >= 1_000_000) return `${n >= 10_000_000 ? Math.round(n / 1_000_000) : (n / 1_000_000).toFixed(1)}M`;
  if (n >= 1000) return `${Math.round(n / 1000)}K`;
  return String(n);
}

export function gigabytesText(bytes: unknown): string {
  const n = finite(bytes) ? bytes : 0;
  const gb = n / 1_073_741_824;
  return gb >= 1 ? `${gb.toFixed(1)} GB` : `${Math.round(n / 1_048_576)} MB`;
}
