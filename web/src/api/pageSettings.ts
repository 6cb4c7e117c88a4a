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

/** The address the contact form offers when sending fails. */
export function supportEmailAddress(): string {
  return (import.meta.env.VITE_TAVRO_SUPPORT_EMAIL ?? "").trim() || "support@tavro.app";
}

/** Base address of the public site where shared packs have their pages, without a trailing "/". */
export function publicSiteBase(): string {
  return (import.meta.env.VITE_TAVRO_PUBLIC_SITE ?? "").trim().replace(/\/+$/, "") || "https://tavro.app";
}

export type GoogleSignInSettings = { domain: string; clientId: string; redirectUri: string };

/** The identity provider's tenant and this program's client there; both empty unless the build names them. */
export function googleSignInSettings(): GoogleSignInSettings {
  return {
    domain: (import.meta.env.VITE_TAVRO_GOOGLE_AUTH_DOMAIN ?? "").trim().replace(/\/+$/, ""),
    clientId: (import.meta.env.VITE_TAVRO_GOOGLE_CLIENT_ID ?? "").trim(),
    // The site's page there forwards the browser to tavroai://auth/callback with the same query.
    redirectUri: `${publicSiteBase()}/auth/callback`,
  };
}

/** Base address (wss://host) of the streaming speech-to-text service that dictation talks to; empty when none is named. */
export function speechServiceBase(): string {
  return (import.meta.env.VITE_TAVRO_SPEECH_SERVICE ?? "").trim().replace(/\/+$/, "");
}
