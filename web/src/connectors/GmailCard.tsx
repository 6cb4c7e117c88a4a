// The Gmail card: the choice between forwarding ("Basic") and IMAP
// ("Advanced"), and the screen of the mode in use.
import { useCallback, useEffect, useState } from "react";
import { api } from "../api";
import { settled, type Status } from "./cardText";
import { GmailForwarding } from "./GmailForwarding";
import { GmailImap } from "./GmailImap";
import { MessageCard } from "./pieces";

type Summary = { forwarding: boolean; imap: boolean; blocked: boolean };
type Pick = "forwarding" | "imap" | null;

export function GmailCard() {
  const [summary, setSummary] = useState<Summary | null>(null);
  const [pick, setPick] = useState<Pick>(null);
  const [notice, setNotice] = useState<string | null>(null);

  const ask = useCallback(async () => {
    const [forwarding, imap] = await Promise.all([
      settled<Status | null>(() => api.gmailStatus(), null),
      settled<Status | null>(() => api.gmailImapStatus(), null),
    ]);
    setSummary({ forwarding: !!forwarding?.connected, imap: !!imap?.connected, blocked: !!forwarding?.policyBlocked });
  }, []);
  useEffect(() => void ask(), [ask]);

  const back = () => {
    setPick(null);
    setNotice(null);
    void ask();
  };
  const disconnected = (message: string) => {
    setPick(null);
    setNotice(message);
    setSummary((current) => (current ? { ...current, forwarding: false, imap: false } : current));
    void ask();
  };

  if (summary === null) return <MessageCard>Checking Gmail...</MessageCard>;
  if (summary.forwarding || (!summary.imap && pick === "forwarding")) {
    return <GmailForwarding onBack={back} onDisconnected={disconnected} />;
  }
  if (summary.imap || pick === "imap") return <GmailImap onBack={back} onDisconnected={disconnected} />;
  return <ModeChooser blocked={summary.blocked} notice={notice} onPick={setPick} />;
}

type Option = {
  name: string;
  badge: string;
  title: string;
  text: string;
  good: string[];
  bad: string[];
  button: string;
  mode: "forwarding" | "imap";
};

const OPTIONS: Option[] = [
  {
    name: "Basic",
    badge: "Easiest",
    title: "Forward your email",
    text: "Gmail sends a copy of each new email to Tavro.",
    good: ["Quick setup, takes about a minute", "No Google app password needed"],
    bad: [
      "It only covers any new email you receive",
      "It does not cover your 'sent' email and older emails before connecting to Tavro",
      "A bit less secure",
    ],
    button: "Use Basic",
    mode: "forwarding",
  },
  {
    name: "Advanced",
    badge: "Most complete",
    title: "Connect with an app password",
    text: "Tavro reads your Gmail directly.",
    good: [
      "Includes all your emails (Inbox, Sent, Any new email you receive after connecting), and the last 3 months of your emails",
      "Much more secure",
    ],
    bad: [
      "Longer setup, about 5 minutes",
      "Some work accounts may not allow it",
      "You will have to reconnect if you change your Google app password",
    ],
    button: "Use Advanced",
    mode: "imap",
  },
];

function ModeChooser({ blocked, notice, onPick }: { blocked: boolean; notice: string | null; onPick: (pick: Pick) => void }) {
  return (
    <MessageCard message={notice}>
      <h3>Choose how to connect Gmail</h3>
      <p>There are two ways. You can use one at a time.</p>
      <div className="option-grid">
        {OPTIONS.map((option) => {
          const off = option.mode === "forwarding" && blocked;
          return (
            <div key={option.name} className="option-box" aria-label={option.name}>
              <div className="row">
                <b>{option.name}</b>
                <span className="chip">{option.badge}</span>
              </div>
              <b>{option.title}</b>
              <p>{option.text}</p>
              <div className="small">Good</div>
              <ul className="small">{option.good.map((line) => <li key={line}>✓ {line}</li>)}</ul>
              <div className="small">Not so good</div>
              <ul className="small">{option.bad.map((line) => <li key={line}>✗ {line}</li>)}</ul>
              {off && <p className="warn-box">Your admin has turned this off, because email would pass through Tavro's server.</p>}
              <button type="button" className="btn btn-primary" disabled={off} onClick={() => onPick(option.mode)}>
                {option.button}
              </button>
            </div>
          );
        })}
      </div>
      <p className="dim">
        Both skip fluff like newsletters, receipts and login codes to avoid bloating your Tavro brain with useless info. Both use the
        AI you chose in Settings to make memories.
      </p>
    </MessageCard>
  );
}
