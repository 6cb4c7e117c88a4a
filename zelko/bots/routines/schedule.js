// Schedules of routines: recurrence rules (RFC 5545 RRULE, read by the
// rrule library) on the wall clock of the user's time zone. The rule is
// worked out in "floating" time, the wall clock written as if it were UTC,
// and each occurrence is then turned into the instant that has that wall
// clock in the zone, so 09:00 stays 09:00 across daylight-saving changes.
import { createRequire } from "node:module";

// Loaded with the first schedule read, not at every start.
const rruleLibrary = () => createRequire(import.meta.url)("rrule");

const PARTS = {
  year: "numeric",
  month: "2-digit",
  day: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
  second: "2-digit",
};

export function userTimeZone(preferred) {
  const system = Intl.DateTimeFormat().resolvedOptions().timeZone;
  const zone = typeof preferred === "string" && preferred ? preferred : system;
  try {
    new Intl.DateTimeFormat("en-US", { timeZone: zone });
    return zone;
  } catch {
    return "UTC";
  }
}

// The wall clock of instant `ms` in `zone`, as a floating millisecond count.
export function wallClock(ms, zone) {
  const format = new Intl.DateTimeFormat("en-US", { timeZone: zone, hourCycle: "h23", ...PARTS });
  const p = Object.fromEntries(format.formatToParts(new Date(ms)).map((part) => [part.type, Number(part.value)]));
  return Date.UTC(p.year, p.month - 1, p.day, p.hour, p.minute, p.second);
}

// The instant whose wall clock in `zone` is `floating`.
export function instantOf(floating, zone) {
  let guess = floating;
  for (let i = 0; i < 3; i += 1) guess = floating - (wallClock(guess, zone) - guess);
  return guess;
}

// A rule's text with the minutes and seconds pinned to 0 where the rule
// names hours but not them, so "BYHOUR=9" means 09:00:00.
function pinned(text) {
  const lines = String(text)
    .split(/\n/)
    .map((line) => line.trim())
    .filter(Boolean);
  return lines
    .map((line) => {
      if (/^(DTSTART|EXDATE|RDATE)/i.test(line)) return line;
      let rule = line.replace(/^RRULE:/i, "");
      if (/BYHOUR=/i.test(rule) && !/BYMINUTE=/i.test(rule)) rule += ";BYMINUTE=0";
      if (/BYHOUR=|BYMINUTE=/i.test(rule) && !/BYSECOND=/i.test(rule)) rule += ";BYSECOND=0";
      return `RRULE:${rule}`;
    })
    .join("\n");
}

export function parseRule(text, startFloating) {
  try {
    const rule = rruleLibrary().rrulestr(pinned(text), { dtstart: new Date(Math.floor(startFloating / 1000) * 1000) });
    if (rule.rrules && rule.rrules().length === 0) throw new Error("no rule");
    return rule;
  } catch {
    throw new Error("schedule_not_understood");
  }
}

// The first run strictly after `now`, or null when the rule has run out.
export function nextRunAt(schedule, now, zone) {
  const start = wallClock(schedule.start ?? now, zone);
  const rule = parseRule(schedule.rrule, start);
  const next = rule.after(new Date(wallClock(now, zone)), false);
  return next ? instantOf(next.getTime(), zone) : null;
}

// A schedule said in words ("every weekday at 9"), as a rule text.
export function ruleFromWords(words) {
  try {
    const rule = rruleLibrary().RRule.fromText(String(words ?? ""));
    if (!rule.options.freq && rule.options.freq !== 0) throw new Error("no rule");
    return rule.toString().replace(/^RRULE:/, "");
  } catch {
    throw new Error("schedule_not_understood");
  }
}

function options(text) {
  const rule = String(text)
    .split(/\n/)
    .map((line) => line.trim().replace(/^RRULE:/i, ""))
    .find((line) => /FREQ=/i.test(line));
  return Object.fromEntries(
    (rule ?? "").split(";").map((pair) => {
      const [key, value = ""] = pair.split("=");
      return [key.toUpperCase(), value.toUpperCase()];
    }),
  );
}

// How often a rule runs, in the groups the routines screen shows.
export function frequencyOf(text) {
  const o = options(text);
  if (o.COUNT === "1") return "once";
  const hours = o.BYHOUR ? o.BYHOUR.split(",").length : 1;
  const minutes = o.BYMINUTE ? o.BYMINUTE.split(",").length : 1;
  if (o.FREQ === "HOURLY" || o.FREQ === "MINUTELY" || (o.FREQ === "DAILY" && hours * minutes > 1)) return "intraday";
  if (o.FREQ === "DAILY") return "daily";
  if (o.FREQ === "WEEKLY") {
    const days = o.BYDAY ? o.BYDAY.split(",").length : 1;
    return days >= 5 ? "daily" : "weekly";
  }
  if (o.FREQ === "MONTHLY" || o.FREQ === "YEARLY") return "monthly";
  return "other";
}

// The rule with its times replaced by `times` ("HH:MM" each).
export function withTimes(text, times) {
  const clean = [...new Set(times.filter((t) => /^([01]\d|2[0-3]):[0-5]\d$/.test(t)))].sort();
  if (clean.length === 0) throw new Error("times required");
  const hours = [...new Set(clean.map((t) => Number(t.slice(0, 2))))];
  const minutes = [...new Set(clean.map((t) => Number(t.slice(3))))];
  const o = options(text);
  if (!["DAILY", "WEEKLY", "MONTHLY"].includes(o.FREQ)) throw new Error("times_not_editable");
  delete o[""];
  o.BYHOUR = hours.join(",");
  o.BYMINUTE = minutes.join(",");
  delete o.BYSECOND;
  return Object.entries(o)
    .map(([key, value]) => `${key}=${value}`)
    .join(";");
}
