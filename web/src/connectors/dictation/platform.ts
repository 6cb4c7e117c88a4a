// Whether the page runs on a Mac, from the platform or the user-agent text.
export function isMac(): boolean {
  if (typeof navigator === "undefined") return false;
  return /mac/i.test(navigator.platform ?? "") || /mac/i.test(navigator.userAgent ?? "");
}
