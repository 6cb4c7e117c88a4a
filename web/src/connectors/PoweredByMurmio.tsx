// The card that points to the Murmio app, which dictates in every app.
import { api } from "../api";

export const MURMIO_SITE = "https://murmio.app/";
const LINK = `${MURMIO_SITE}?utm_source=tavro&utm_medium=app&utm_campaign=dictation`;

export function PoweredByMurmio({ highlighted }: { highlighted: boolean }) {
  const open = () => {
    Promise.resolve()
      .then(() => api.openExternal(LINK))
      .catch(() => undefined);
  };
  return (
    <button
      type="button"
      className={`powered-by${highlighted ? " highlighted" : ""}`}
      aria-label="Powered by Murmio: opens the Murmio site in your browser"
      title={new URL(MURMIO_SITE).host}
      onClick={open}
    >
      <svg width="38" height="38" viewBox="0 0 38 38" aria-hidden="true">
        <rect width="38" height="38" rx="10" fill="currentColor" opacity="0.12" />
        <path d="M10 27V11l9 10 9-10v16" fill="none" stroke="currentColor" strokeWidth="2.4" strokeLinejoin="round" />
      </svg>
      <span className="powered-by-text">
        <b>Powered by Murmio</b>
        <span className="dim">Dictate like this in every app on your computer.</span>
      </span>
      <span aria-hidden="true">↗</span>
    </button>
  );
}
