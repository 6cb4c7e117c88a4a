/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** Comma-separated account e-mails that may leave the user preview mode. */
  readonly VITE_TAVRO_PREVIEW_EMAILS?: string;
  /** https base address of the team server that takes support requests. */
  readonly VITE_TAVRO_TEAM_SERVER?: string;
  readonly VITE_TAVRO_PUBLIC_SITE?: string;
  /** The support address the contact form names when sending fails. */
  readonly VITE_TAVRO_SUPPORT_EMAIL?: string;
  /** Host name of the identity provider's tenant that signs in with Google. */
  readonly VITE_TAVRO_GOOGLE_AUTH_DOMAIN?: string;
  /** The desktop program's client id at that identity provider. */
  readonly VITE_TAVRO_GOOGLE_CLIENT_ID?: string;
  /** wss base address of the streaming speech-to-text service. */
  readonly VITE_TAVRO_SPEECH_SERVICE?: string;
}
