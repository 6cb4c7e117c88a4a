// Schedules of imported routines: a five-field cron line ("30 9 * * 1-5"),
// as the other apps keep their jobs, becomes a recurrence rule and a
// readable "when"; plain words go to the routines' own reader. Anything
// else is not understood, and such a routine is not made.
import { createRequire } from "node:module";
import { ruleFromWords } from "../routines/schedule.js";

// Loaded with the first schedule read, not at every start.
const rruleLibrary = () => createRequire(import.meta.url)("rrule");
const DAYS = ["SU", "MO", "TU", "WE", "TH", "FR", "SA"];
const DAY_NAMES = ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"];

function number(text, low, high) {
  if (!/^\d{1,2}$/.test(text)) return null;
  const n = Number(text);
  return n >= low && n <= high ? n : null;
}

// The week days of a cron day field ("1-5", "1,3", "0", "7"), or null.
function weekDays(field) {
  const days = new Set();
  for (const part of field.split(",")) {
    const [from, to = from] = part.split("-");
    const a = number(from, 0, 7);
    const b = number(to, 0, 7);
    if (a === null || b === null || b < a) return null;
    for (let d = a; d <= b; d += 1) days.add(d % 7);
  }
  return [...days].sort();
}

function clock(hour, minute) {
  return `${String(hour).padStart(2, "0")}:${String(minute).padStart(2, "0")}`;
}

function daysText(days) {
  if (days.join() === "1,2,3,4,5") return "Every weekday";
  if (days.length === 7) return "Every day";
  return `Every ${days.map((d) => DAY_NAMES[d]).join(", ")}`;
}

function fromCron(line) {
  const fields = line.trim().split(/\s+/);
  if (fields.length !== 5) return null;
  const [min, hour, dom, month, dow] = fields;
  if (month !== "*") return null;
  const every = /^\*\/(\d{1,2})$/.exec(min);
  if (every && hour === "*" && dom === "*" && dow === "*") {
    const n = Number(every[1]);
    if (n === 0 || n > 59) return null;
    // Cron counts from the full hour, so a step that divides it keeps to those minutes.
    const rrule =
      60 % n === 0
        ? `FREQ=HOURLY;BYMINUTE=${Array.from({ length: 60 / n }, (_, i) => i * n).join(",")};BYSECOND=0`
        : `FREQ=MINUTELY;INTERVAL=${n};BYSECOND=0`;
    return { rrule, when: `Every ${n} minutes` };
  }
  const minute = number(min, 0, 59);
  if (minute === null) return null;
  if (hour === "*" && dom === "*" && dow === "*")
    return { rrule: `FREQ=HOURLY;BYMINUTE=${minute};BYSECOND=0`, when: `Every hour at :${clock(0, minute).slice(3)}` };
  const h = number(hour, 0, 23);
  if (h === null) return null;
  const at = `BYHOUR=${h};BYMINUTE=${minute};BYSECOND=0`;
  if (dom === "*" && dow === "*") return { rrule: `FREQ=DAILY;${at}`, when: `Every day at ${clock(h, minute)}` };
  if (dom === "*") {
    const days = weekDays(dow);
    if (!days) return null;
    return { rrule: `FREQ=WEEKLY;BYDAY=${days.map((d) => DAYS[d]).join(",")};${at}`, when: `${daysText(days)} at ${clock(h, minute)}` };
  }
  const day = number(dom, 1, 31);
  if (day === null || dow !== "*") return null;
  return { rrule: `FREQ=MONTHLY;BYMONTHDAY=${day};${at}`, when: `Every month on day ${day} at ${clock(h, minute)}` };
}

function fromWords(words) {
  try {
    const rrule = ruleFromWords(words);
    const text = rruleLibrary().RRule.fromString(rrule).toText();
    return { rrule, when: text.charAt(0).toUpperCase() + text.slice(1) };
  } catch {
    return null;
  }
}

// { rrule, when } of a schedule as another app wrote it, or null.
export function readSchedule(value) {
  const text = typeof value === "string" ? value.trim() : "";
  if (!text || text.length > 200) return null;
  if (/^[\d*/,-]+(\s+[\d*/,-]+){4}$/.test(text)) return fromCron(text);
  return /^every\b/i.test(text) ? fromWords(text) : null;
}
