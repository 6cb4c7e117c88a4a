// The body of an approval: what it wants to do and why, the e-mail it would
// send, and the exact command behind a toggle. A long command comes with
// only its start; the card says so and, given a way to load it, offers the
// whole text, so nothing is approved unseen.
import { useEffect, useRef, useState } from "react";
import { readStored } from "../../api/preferences";
import { approvalTitle, type Card, cutNote, type EmailCard, emailFramePage, emailPlainBody, emailRows, frameHeight } from "./approvalTexts";

export function ApprovalBody({ card, loadWhole }: { card: Card; loadWhole?: () => Promise<string> }) {
  const [shown, setShown] = useState(false);
  const [whole, setWhole] = useState<string | null>(null);
  const [failed, setFailed] = useState(false);
  const title = approvalTitle(card);
  const exact = whole ?? (card.command || (card.summary && card.summary !== title ? card.summary : ""));
  const cut = whole === null && card.command ? cutNote(card.command, card.command_chars) : null;
  const showAll = () => {
    setFailed(false);
    loadWhole?.().then(setWhole, () => setFailed(true));
  };
  return (
    <div className="ap-body">
      <div className="ap-title">{title}</div>
      {card.why && <p className="ap-why">{card.why}</p>}
      {card.detail && !card.email && <p className="ap-detail">{card.detail}</p>}
      {card.email && <EmailPreview email={card.email} />}
      {!card.email && exact && (
        <>
          <button type="button" className="btn-link ap-toggle" aria-expanded={shown} onClick={() => setShown(!shown)}>
            {shown ? "Hide the exact command" : "Show the exact command"}
          </button>
          {shown && <pre className="ap-command">{exact}</pre>}
          {cut && (
            <p className="ap-detail">
              {cut}{" "}
              {loadWhole && (
                <button type="button" className="btn-link" onClick={() => { setShown(true); showAll(); }}>Show all of it</button>
              )}
            </p>
          )}
          {failed && <p className="ap-error" role="alert">Could not load the rest.</p>}
        </>
      )}
    </div>
  );
}

const currentTheme = () => (readStored("tavro-theme") === "dark" ? "dark" : "light");

export function EmailPreview({ email }: { email: EmailCard }) {
  return (
    <div className="ap-email">
      <dl className="ap-email-rows">
        {emailRows(email).map((r) => (
          <div key={r.label}><dt>{r.label}</dt><dd>{r.value}</dd></div>
        ))}
      </dl>
      {email.html ? <EmailFrame html={email.html} /> : <div className="ap-email-text">{emailPlainBody(email)}</div>}
    </div>
  );
}

// Scripts never run in the frame; same origin only lets the page measure its height.
function EmailFrame({ html }: { html: string }) {
  const frame = useRef<HTMLIFrameElement>(null);
  const [height, setHeight] = useState(180);
  useEffect(() => setHeight(180), [html]);
  return (
    <iframe ref={frame} className="ap-email-frame" title="Email preview" sandbox="allow-same-origin allow-popups"
      srcDoc={emailFramePage(html, currentTheme())} style={{ height }}
      onLoad={() => {
        const doc = frame.current?.contentDocument;
        if (doc?.documentElement) setHeight(frameHeight(doc.documentElement.scrollHeight));
      }} />
  );
}
