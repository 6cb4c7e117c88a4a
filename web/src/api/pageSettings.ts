// Settings fixed when the page is built (VITE_* variables), empty unless the
// build names them. Read on every use so tests can set them.

/** Lower-cased e-mails of the accounts that may use the internal and demo previews. */
export function previewAllowList(): string[] {
  return (import.meta.env.VITE_TAVRO_PREVIEW_EMAILS ?? "")
    .split(",")
    .map((email) => email.trim().toLowerCase())
    .filter((email) => email !== "");
}

/** Base address of the team server, without a trailing "/"; empty when the build names none. */
export function teamServerBase(): string {
  return (import.meta.env.VITE_TAVRO_TEAM_SERVER ?? "").trim().replace(/\/+$/, "");
}

/** Base address of the public site where shared packs have their pages, without a trailing "/". */
export function publicSiteBase(): string {
  return (import.meta.env.VITE_TAVRO_PUBLIC_SITE ?? "").trim().replace(/\/+$/, "") || "https://tavro.app";
}
