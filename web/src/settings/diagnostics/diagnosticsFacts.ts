// The facts the Diagnostics page reads and the words it shows for them; the
// support report is written from the same words.
export type Tone = "ok" | "warn" | "bad" | "off";
export type Described = { tone: Tone; words: string };

export type SearchPath = { state?: string; source?: string; shell?: string; ms?: number; added?: string[] };
export type Failure = { at?: number | string; bot?: string; ai?: string; words?: string; fix?: string; code?: string };
export type LocalFacts = {
  zelko?: { ok?: boolean; node?: string; uptime_s?: number; memory_mb?: number; platform?: string; os_release?: string; arch?: string };
  path?: SearchPath;
  failures?: Failure[];
  data?: { data_folder?: string; bots_folder?: string; db_file?: string; db_found?: boolean; db_bytes?: number };
  home?: string;
};
export type AiApp = {
  engine?: string; name?: string; state?: string; version?: string; found?: boolean; path?: string; source?: string;
  reason?: string; detail?: string; fix?: { label?: string; command?: string }; account?: { method?: string; email?: string; plan?: string };
};
export type AgentsFacts = { agents?: AiApp[]; path?: SearchPath };
export type CloudFacts = { state?: string; ms?: number; status?: number | string };

const APP_STATES: Record<string, Described> = {
  ready: { tone: "ok", words: "Ready" },
  signin_unknown: { tone: "warn", words: "Installed, sign-in not confirmed" },
  not_signed_in: { tone: "bad", words: "Installed, not signed in" },
  timed_out: { tone: "warn", words: "Installed, did not answer in time" },
  failing: { tone: "bad", words: "Installed, will not start" },
  not_found: { tone: "off", words: "Not installed" },
};

export const appState = (state: string | undefined): Described => APP_STATES[state ?? ""] ?? { tone: "off", words: "Unknown" };

/** The search path as the page and the report word it; `line` replaces the page's sub-line where given. */
export function searchPathWords(path: SearchPath | null | undefined): Described & { fallback: boolean; line?: string } {
  if (!path) return { tone: "warn", words: "Unknown", fallback: true };
  if (path.state === "running" || path.state === "not_started") {
    return { tone: "warn", words: "Still reading your shell settings", fallback: true };
  }
  if (path.source === "login_shell") {
    const shell = path.shell ? ` (${path.shell.split(/[\\/]/).pop()})` : "";
    return { tone: "ok", words: `Your login shell${shell}`, fallback: false };
  }
  if (path.source === "registry") return { tone: "ok", words: "The Windows registry", fallback: false };
  if (path.source === "environment") {
    return {
      tone: "ok", words: "The search path Tavro was started with", fallback: false,
      line: "Tavro looks for programs in the folders of the search path it was started with and does not read your login shell, so an app that only your terminal's settings put on the path may look missing.",
    };
  }
  if (path.source === "launchctl") {
    return { tone: "warn", words: "macOS launch settings (fallback, the login shell did not answer)", fallback: true };
  }
  return { tone: "warn", words: "Tavro's built-in folder list only (fallback, the login shell did not answer)", fallback: true };
}

export function cloudWords(cloud: CloudFacts | null | undefined): Described {
  if (!cloud || cloud.state === undefined) return { tone: "warn", words: "Not checked yet" };
  switch (cloud.state) {
    case "signed_out":
      return { tone: "off", words: "Not signed in. Tavro works fully on this computer." };
    case "ok":
      return { tone: "ok", words: `Connected${cloud.ms !== undefined && cloud.ms !== null ? ` (${cloud.ms} ms)` : ""}` };
    case "rejected":
      return { tone: "bad", words: "Tavro cloud refused this sign-in. Sign out and in again under Account." };
    case "unreachable":
      return { tone: "bad", words: "Could not reach Tavro cloud. Check the internet connection or a firewall or VPN." };
    default: {
      const status = cloud.status !== undefined && cloud.status !== null && cloud.status !== "" ? ` (${cloud.status})` : "";
      return { tone: "bad", words: `Tavro cloud answered with an error${status}. Try again in a few minutes.` };
    }
  }
}

const SYSTEMS: Record<string, string> = { darwin: "macOS", win32: "Windows", linux: "Linux" };

export function systemName(platform?: string, release?: string): string {
  const name = (platform && SYSTEMS[platform]) || platform || "Unknown OS";
  if (!release) return name;
  return platform === "darwin" ? `macOS (Darwin ${release})` : `${name} ${release}`;
}

export function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${Math.round(bytes / 1024)} KB`;
  if (bytes < 1_073_741_824) return `${(bytes / 1_048_576).toFixed(1)} MB`;
  return `${(bytes / 1_073_741_824).toFixed(2)} GB`;
}

const two = (n: number) => String(n).padStart(2, "0");

export function reportTime(at: number | string | null | undefined): string {
  const date = at === null || at === undefined || at === "" ? null : new Date(at);
  if (!date || Number.isNaN(date.getTime())) return "unknown time";
  return `${date.getUTCFullYear()}-${two(date.getUTCMonth() + 1)}-${two(date.getUTCDate())} ${two(date.getUTCHours())}:${two(date.getUTCMinutes())} UTC`;
}

export type AccountsList = { providers?: { provider?: string; accounts?: { email?: string; plan?: string }[] }[] } | null;

function planOf(app: AiApp, accounts: AccountsList): string | undefined {
  const engine = app.engine === "grok_acp" ? "grok" : app.engine;
  const entry = accounts?.providers?.find((p) => p.provider === engine);
  const list = entry?.accounts ?? [];
  const email = app.account?.email?.toLowerCase();
  const match = email ? list.find((a) => a.email?.toLowerCase() === email) : list.length === 1 ? list[0] : undefined;
  return match?.plan ?? app.account?.plan;
}

export function accountLine(app: AiApp, accounts: AccountsList): string {
  const plan = planOf(app, accounts);
  return [app.account?.method, plan ? `${plan} plan` : undefined].filter(Boolean).join(", ");
}

export function errorWords(error: unknown): string {
  const text = error instanceof Error ? error.message : error === undefined || error === null || error === "" ? "Unknown error" : String(error);
  return (text || "Unknown error").slice(0, 160);
}
