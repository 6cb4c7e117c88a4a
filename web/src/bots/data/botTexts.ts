// Small text builders the bots screens share: time phrases, schedule texts
// from a recurrence rule, snippets, initials, sizes, a bot's preview line and
// the display names of tools. Pure functions of their inputs and `now`.

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

const formatters = new Map<string, Intl.DateTimeFormat>();
function formatted(at: number, options: Intl.DateTimeFormatOptions): string {
  const key = JSON.stringify(options);
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(undefined, options);
    formatters.set(key, format);
  }
  return format.format(new Date(at));
}

const clock = (at: number) => formatted(at, { hour: "numeric", minute: "2-digit" });
const weekdayShort = (at: number) => formatted(at, { weekday: "short" });
const monthShort = (at: number) => formatted(at, { month: "short" });
const two = (n: number) => String(n).padStart(2, "0");
const hhmm = (d: Date) => `${two(d.getHours())}:${two(d.getMinutes())}`;

/** A time as Unix ms; numbers and date texts are read, anything else is 0. */
export function timeOf(value: unknown): number {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (typeof value === "string" && value !== "") {
    const parsed = Date.parse(value);
    return Number.isFinite(parsed) ? parsed : 0;
  }
  return 0;
}

function dayStart(at: number): number {
  const d = new Date(at);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

/** Whole calendar days from the day of `now` to the day of `at`. */
function daysApart(at: number, now: number): number {
  return Math.round((dayStart(at) - dayStart(now)) / DAY);
}

export function dayAndTime(at: number, now = Date.now()): string {
  const days = daysApart(at, now);
  if (days === 0) return `Today, ${clock(at)}`;
  if (days === -1) return `Yesterday, ${clock(at)}`;
  const d = new Date(at);
  if (d.getFullYear() === new Date(now).getFullYear()) {
    return `${weekdayShort(at)} ${monthShort(at)} ${d.getDate()}, ${clock(at)}`;
  }
  return `${monthShort(at)} ${d.getDate()} ${d.getFullYear()}, ${clock(at)}`;
}

export function futureDay(at: number, now = Date.now()): string {
  if (!at) return "";
  const days = daysApart(at, now);
  if (days === 0) return `today at ${clock(at)}`;
  if (days === 1) return `tomorrow at ${clock(at)}`;
  return `${weekdayShort(at)} ${monthShort(at)} ${new Date(at).getDate()} at ${clock(at)}`;
}

export function timeUntil(at: number, now = Date.now()): string {
  if (!at) return "";
  const ms = at - now;
  if (ms < MINUTE) return "in a moment";
  if (ms < HOUR) return `in ${Math.floor(ms / MINUTE)} min`;
  if (ms < 12 * HOUR) {
    const hours = Math.floor(ms / HOUR);
    return hours === 1 ? "in 1 hour" : `in ${hours} hours`;
  }
  return futureDay(at, now);
}

export function timeSince(at: number, now = Date.now()): string {
  const ms = now - at;
  if (ms < 45_000) return "just now";
  if (ms < HOUR) return `${Math.round(ms / MINUTE)} min ago`;
  if (ms < DAY) return `${Math.round(ms / HOUR)} hr ago`;
  return dayAndTime(at, now);
}


export function nextRunText(at: number, now = Date.now()): string {
  const d = new Date(at);
  const days = daysApart(at, now);
  if (days === 0) return at - now <= 15 * MINUTE ? "in a few minutes" : `today ${hhmm(d)}`;
  if (days === 1) return `tomorrow ${hhmm(d)}`;
  if (at - now < 6 * DAY) return `${weekdayShort(at)} ${hhmm(d)}`;
  return `${d.getDate()} ${monthShort(at)} ${hhmm(d)}`;
}

const WEEKDAYS: Record<string, string> = {
  MO: "Monday", TU: "Tuesday", WE: "Wednesday", TH: "Thursday", FR: "Friday", SA: "Saturday", SU: "Sunday",
};

export function ordinal(n: number): string {
  const teen = n % 100 >= 11 && n % 100 <= 13;
  const suffix = teen ? "th" : ({ 1: "st", 2: "nd", 3: "rd" } as Record<number, string>)[n % 10] ?? "th";
  return `${n}${suffix}`;
}

export function joinWithAnd(items: string[]): string {
  if (items.length < 2) return items.join("");
  return `${items.slice(0, -1).join(", ")} and ${items[items.length - 1]}`;
}

type Rule = Record<string, string>;

function parseRule(text: string): Rule {
  const rule: Rule = {};
  for (const pair of text.split(";")) {
    const at = pair.indexOf("=");
    if (at < 0) continue;
    rule[pair.slice(0, at).trim().toUpperCase()] = pair.slice(at + 1).trim();
  }
  return rule;
}

function ruleTime(rule: Rule): string | null {
  if (!rule.BYHOUR) return null;
  const hour = Number(rule.BYHOUR.split(",")[0]);
  const minute = Number((rule.BYMINUTE ?? "0").split(",")[0]);
  if (!Number.isFinite(hour) || !Number.isFinite(minute)) return null;
  return `${two(hour)}:${two(minute)}`;
}

const withTime = (text: string, rule: Rule) => {
  const time = ruleTime(rule);
  return time ? `${text} at ${time}` : text;
};

function oneOff(rule: Rule): string | null {
  const m = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})/.exec(rule.DTSTART ?? "");
  if (!m) return null;
  const at = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), Number(m[4]), Number(m[5])).getTime();
  return `Once, ${weekdayShort(at)} ${Number(m[3])} ${monthShort(at)} at ${m[4]}:${m[5]}`;
}

function singleRule(rule: Rule): string | null {
  const interval = Math.max(1, Number(rule.INTERVAL ?? "1") || 1);
  const every = (one: string, many: string) => (interval === 1 ? one : `Every ${interval} ${many}`);
  switch ((rule.FREQ ?? "").toUpperCase()) {
    case "MINUTELY":
      return every("Every minute", "minutes");
    case "HOURLY":
      return every("Every hour", "hours");
    case "DAILY":
      return withTime(every("Daily", "days"), rule);
    case "WEEKLY": {
      const days = (rule.BYDAY ?? "").split(",").map((d) => d.trim().toUpperCase()).filter((d) => WEEKDAYS[d]);
      let text: string;
      if (days.length === 0) text = "Weekly";
      else if (days.length === 7) text = "Daily";
      else if (days.join(",") === "MO,TU,WE,TH,FR") text = "Weekdays";
      else if (days.length === 1) text = `Every ${WEEKDAYS[days[0]]}`;
      else text = days.map((d) => WEEKDAYS[d].slice(0, 3)).join(", ");
      return withTime(text, rule);
    }
    case "MONTHLY": {
      const dates = (rule.BYMONTHDAY ?? "").split(",").map(Number).filter((n) => Number.isInteger(n) && n > 0);
      const text = dates.length ? `Monthly on the ${joinWithAnd(dates.map(ordinal))}` : "Monthly";
      return withTime(text, rule);
    }
    default:
      return null;
  }
}

export type RoutineSchedule = { when?: unknown; schedule?: { rrule?: unknown } | null };

/** The plain-language schedule of a routine, from its recurrence rule when it can be read. */
export function scheduleText(routine: RoutineSchedule): string {
  const when = typeof routine.when === "string" ? routine.when.trim() : "";
  const fallback = when ? when[0].toUpperCase() + when.slice(1) : "On a schedule";
  const rrule = routine.schedule?.rrule;
  if (typeof rrule !== "string" || rrule.trim() === "") return fallback;
  const rules = rrule.split("|").map(parseRule);
  if (rules[0].DTSTART && rules[0].COUNT === "1") return oneOff(rules[0]) ?? fallback;
  if (rules.length === 1) return singleRule(rules[0]) ?? fallback;
  const times = rules.map((r) => ((r.FREQ ?? "").toUpperCase() === "DAILY" ? ruleTime(r) : null));
  if (times.some((t) => t === null)) return fallback;
  if (times.length <= 3) return `Daily at ${joinWithAnd(times as string[])}`;
  return `${times.length} times a day`;
}

/** The first non-empty line without Markdown marks, cut to `n` characters. */
export function snippet(text: unknown, n = 90): string {
  const source = typeof text === "string" ? text : "";
  const line = source.split("\n").map((l) => l.replace(/[*_#>`]/g, "").trim()).find((l) => l !== "") ?? "";
  return line.length > n ? `${line.slice(0, n - 1)}…` : line;
}

export function initials(text: unknown): string {
  const parts = (typeof text === "string" ? text : "").split(/[\s@._-]+/).filter(Boolean);
  if (parts.length === 0) return "?";
  return (parts[0][0] + (parts[1]?.[0] ?? "")).toUpperCase();
}

export function fileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

export type PreviewBot = {
  role?: string;
  active_run_id?: string | null;
  last_message?: { kind?: string; role?: string; text?: string; data?: Record<string, unknown> } | null;
};

/** The line a rail tooltip shows for a bot. */
export function botPreviewLine(bot: PreviewBot): string {
  if (bot.active_run_id) return "Working on it…";
  const last = bot.last_message;
  if (!last) return bot.role || "Say hello";
  const data = last.data ?? {};
  if (last.kind === "routine") {
    const job = typeof data.job_name === "string" && data.job_name ? data.job_name : "Routine";
    if (data.status === "error") return `${job} didn't finish`;
    return snippet(data.brief) || snippet(last.text) || `${job} ran`;
  }
  if (last.role === "user") return `You: ${snippet(last.text)}`;
  return snippet(data.brief) || snippet(last.text) || bot.role || "";
}


/** The simple label form: "_" and "-" become blanks and the first letter is capitalised. */
export function labelName(name: string): string {
  const spaced = name.replace(/[_-]/g, " ");
  return spaced ? spaced[0].toUpperCase() + spaced.slice(1) : spaced;
}
