// How the bots marketplace writes money and dates, and which addresses from
// catalogue or listing data it is willing to open.

export function formatMoney(cents: unknown, currency?: unknown, locale?: string): string {
  const amount = Number(cents) || 0;
  if (amount === 0) return "Free";
  const value = amount / 100;
  const whole = Number.isInteger(value);
  try {
    return new Intl.NumberFormat(locale, {
      style: "currency",
      currency: typeof currency === "string" && currency !== "" ? currency : "USD",
      minimumFractionDigits: whole ? 0 : 2,
      maximumFractionDigits: whole ? 0 : 2,
    }).format(value);
  } catch {
    return `$${value}`;
  }
}

const DAY_MS = 86_400_000;

export function relativeDate(stamp: number, now: number = Date.now(), locale?: string): string {
  const days = Math.round((now - stamp) / DAY_MS);
  if (days <= 0) return "today";
  if (days === 1) return "yesterday";
  if (days < 30) return `${days} days ago`;
  return new Date(stamp).toLocaleDateString(locale, { day: "numeric", month: "long" });
}

/** The address when it is an http or https one, else null: other schemes never reach the opener. */
export function safeWebAddress(address: unknown): string | null {
  if (typeof address !== "string" || address.trim() === "") return null;
  try {
    const url = new URL(address.trim());
    return url.protocol === "http:" || url.protocol === "https:" ? url.href : null;
  } catch {
    return null;
  }
}

const VIDEO_HOSTS = [
  "youtube.com", "youtu.be", "youtube-nocookie.com",
  "loom.com", "vimeo.com",
  "wistia.com", "wistia.net", "wi.st",
];

export function isAcceptableVideoUrl(address: unknown): boolean {
  const text = typeof address === "string" ? address.trim() : "";
  if (text === "") return true;
  let url: URL;
  try {
    url = new URL(/^[a-z][a-z0-9+.-]*:\/\//i.test(text) ? text : `https://${text}`);
  } catch {
    return false;
  }
  if (url.protocol !== "https:" && url.protocol !== "http:") return false;
  const host = url.hostname.toLowerCase();
  const known = VIDEO_HOSTS.some((h) => host === h || host.endsWith(`.${h}`));
  return known && url.pathname.length > 1;
}

/** The price field keeps digits and points; an empty text is free, one that is no number keeps the old price. */
export function priceFromText(typed: string, previous: number): { text: string; cents: number } {
  const text = typed.replace(/[^0-9.]/g, "");
  if (text === "") return { text, cents: 0 };
  const dollars = Number(text);
  return { text, cents: Number.isFinite(dollars) ? Math.round(dollars * 100) : previous };
}

/** Opens an address taken from catalogue or listing data; answers false when it is not a web address. */
export async function openMarketAddress(address: unknown, open: (url: string) => Promise<unknown>): Promise<boolean> {
  const url = safeWebAddress(address);
  if (url === null) return false;
  await open(url);
  return true;
}
