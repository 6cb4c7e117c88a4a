// When a paused reply tries again: the time alone for today, "tomorrow" and
// the time for tomorrow, else the short weekday and the time.
export function formatRetryTime(at: number, now = Date.now()): string {
  const day = (t: number) => new Date(t).setHours(0, 0, 0, 0);
  const time = new Date(at).toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });
  const days = Math.round((day(at) - day(now)) / 86_400_000);
  if (days === 0) return time;
  if (days === 1) return `tomorrow ${time}`;
  return `${new Date(at).toLocaleDateString(undefined, { weekday: "short" })} ${time}`;
}
