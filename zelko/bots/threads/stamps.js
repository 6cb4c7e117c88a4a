// Stamps of the thread marks: Unix milliseconds that never repeat and never
// go back, so the page can tell a newer server entry from its own change
// even when two changes fall in the same millisecond.
let last = 0;

export function nextStamp(now = Date.now()) {
  last = Math.max(now, last + 1);
  return last;
}
