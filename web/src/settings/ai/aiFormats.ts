// Text forms and small rules of the AI and models pages: prices, places,
// sizes and memory windows of models, the team policy's limits, and the
// results of the connection checks.
import { errorText } from "../../api/commandCall";
import { keyHolderText } from "../../ui/platformWording";

export type ErrorShape = { message?: string | null; hint?: string | null } | null | undefined;
export type TestStep = { id?: string; label?: string; ok?: boolean; skipped?: boolean; detail?: string | null };
export type TestResult = { verdict?: string; steps?: TestStep[]; error?: ErrorShape; preset?: string; model?: string | null };

const SYMBOLS: Record<string, string> = { USD: "$", EUR: "€", GBP: "£" };

/** "$0.10" for dollars, euros and pounds; any other code (EUR when none) and a blank before the amount. */
export function priceText(amount: unknown, currency?: string | null): string {
  const value = typeof amount === "number" && Number.isFinite(amount) ? amount : 0;
  const symbol = currency ? SYMBOLS[currency] : undefined;
  return `${symbol ?? `${currency || "EUR"} `}${value.toFixed(2)}`;
}

type Placed = { city?: string | null; country_name?: string | null };

/** The city when it names more than the country, else the country. */
export function providerPlace(p: Placed): string {
  return p.city && p.city !== p.country_name ? p.city : (p.country_name ?? "");
}

export const placeIsCity = (p: Placed) => Boolean(p.city && p.city !== p.country_name);

/** How many pages of text a context holds, at about 500 words a page. */
export const pagesOf = (context: number) => Math.max(1, Math.round((context * 0.75) / 500));

export const contextText = (n: number) => (n >= 1024 ? `${Math.round(n / 1024)}k` : String(n));

export function gigabytes(bytes: number): string {
  const gb = bytes / 1e9;
  return `${gb < 10 ? gb.toFixed(1) : Math.round(gb)} GB`;
}

/** The free room a download asks for: the model and ten gigabytes to spare. */
export function roomText(bytes: number, free: number): string {
  return `Needs about ${Math.ceil(bytes / 1e9) + 10} GB free on this computer, and there is ${Math.floor(free / 1e9)} GB. `
    + "Free up some space to download it.";
}

export const WINDOW_SIZES = [8192, 16384, 32768, 65536, 131072] as const;

/** The memory windows offered for a server: Auto and every size its models can hold. */
export function windowChoices(models: { ctx_max?: number | null }[]): { value: string; label: string }[] {
  const largest = Math.max(0, ...models.map((m) => (typeof m.ctx_max === "number" ? m.ctx_max : 0)));
  const sizes = WINDOW_SIZES.filter((n) => largest <= 0 || n <= largest);
  return [{ value: "auto", label: "Auto" }, ...sizes.map((n) => ({ value: String(n), label: contextText(n) }))];
}

/** The address a custom server's form starts with: its origin, ending in /v1. */
export function formBaseUrl(origin: string | null | undefined): string {
  const text = (origin ?? "").replace(/\/+$/, "");
  if (!text) return "";
  return text.endsWith("/v1") ? text : `${text}/v1`;
}

/** A message and, when there is one, its hint. */
export const errorLine = (e: ErrorShape) => [e?.message, e?.hint].filter((t) => t).join(" ");

export const VERDICTS: Record<string, { label: string; tone: "ok" | "warn" | "bad" }> = {
  ready: { label: "Ready", tone: "ok" },
  limited: { label: "Ready with limits", tone: "warn" },
  not_ready: { label: "Not ready", tone: "bad" },
};

/** A failed check call as the result it stands for. */
export const failedTest = (e: unknown): TestResult => ({ verdict: "not_ready", steps: [], error: { message: errorText(e) } });

type Policy = {
  locked?: boolean;
  own_servers_only?: boolean;
  in_region_only?: boolean;
  allow_own_servers?: boolean;
  allowed_regions?: string[];
  allowed_providers?: string[];
  set_by?: string | null;
};

/** What the team's policy leaves open on the page. */
export function policyFlags(policy: Policy | null | undefined) {
  const p = policy ?? {};
  return {
    restricted: p.locked === true || p.own_servers_only === true || p.in_region_only === true,
    ownOnly: p.own_servers_only === true,
    ownForbidden: p.allow_own_servers === false,
    limitsProviders: (p.allowed_regions?.length ?? 0) > 0 || p.in_region_only === true || (p.allowed_providers?.length ?? 0) > 0,
  };
}

/** A saved key as the key rows say it: its last characters and where the answer says it is kept. */
export function savedKeyText(key: { hint?: string | null; holder?: unknown } | null | undefined, keyStore: string): string {
  const ends = key?.hint ? `, ends in ${key.hint}` : "";
  const place = keyHolderText(key?.holder, keyStore);
  return place ? `Saved${ends}. ${place}` : `Saved${ends}.`;
}
