// The "Chat" page: how replies read, what a message to a busy bot does, and
// when quiet threads settle. Everything here lives in this computer's
// storage, so every window follows at once.
import { useSyncExternalStore } from "react";
import { readBusyMode, readReplyStyle, setBusyMode, setReplyStyle, subscribePreference } from "../api/replyPrefs";
import { SETTLE_CHOICES, useSettleDays, writeSettleDays } from "../api/settleDays";
import { platformKind } from "../ui";
import { BlockLabel, Segmented, SettingsChoice, SettingsPage, SettingsRow } from "./blocks/SettingsToggle";

const STYLES = [
  { value: "quiet", title: "Quiet", line: "Just your message and the answer. No thinking or steps while it works, only a small working line. Details, questions, approvals and errors still show." },
  { value: "brief", title: "Brief", badge: "Default", line: "The outcome in a line or three, like a good update from a busy colleague. The full report is one click away under Details." },
  { value: "full", title: "Full", line: "The brief, with the full report already open under it." },
];
const BUSY = [
  { value: "queue", title: "Queue", badge: "Default", line: "Your message waits and the bot reads it as soon as it finishes the current answer." },
  { value: "steer", title: "Steer", line: "The bot stops where it is and carries on with your message in mind. What it already wrote stays." },
];

const subscribeStyle = (fn: () => void) => subscribePreference("style", fn);
const subscribeBusy = (fn: () => void) => subscribePreference("busy", fn);

export function ChatSettingsPage({ onOpenArchived }: { onOpenArchived?: () => void }) {
  const style = useSyncExternalStore(subscribeStyle, readReplyStyle);
  const busy = useSyncExternalStore(subscribeBusy, readBusyMode);
  const days = useSettleDays();
  const other = platformKind() === "mac" ? "⌘Enter" : "Ctrl+Enter";
  return (
    <SettingsPage title="Chat" lede="How your bots' replies read in a chat.">
      <BlockLabel>Reply style</BlockLabel>
      <div className="b-choices">
        {STYLES.map((c) => (
          <SettingsChoice key={c.value} name="reply-style" title={c.title} badge={c.badge} line={c.line}
            chosen={style === c.value} onChoose={() => setReplyStyle(c.value)} />
        ))}
      </div>
      <BlockLabel>When a bot is busy, new messages</BlockLabel>
      <div className="b-choices">
        {BUSY.map((c) => (
          <SettingsChoice key={c.value} name="busy-mode" title={c.title} badge={c.badge} line={c.line}
            chosen={busy === c.value} onChoose={() => setBusyMode(c.value)} />
        ))}
      </div>
      <p className="b-note">{`${other} does the other one, just for that message.`}</p>
      <BlockLabel>Settle quiet threads</BlockLabel>
      <Segmented label="Settle quiet threads" value={String(days)} onChoose={(v) => writeSettleDays(Number(v))}
        options={SETTLE_CHOICES.map((d) => ({ value: String(d), label: d === 0 ? "Off" : `${d} days` }))} />
      <p className="b-note">
        A finished thread you have read moves to Settled by itself once you are elsewhere. One you have not read yet waits this
        long. Threads that are working or need you, pinned ones, and ones you set to Keep open always stay.
      </p>
      {onOpenArchived && (
        <>
          <BlockLabel>Archived threads</BlockLabel>
          <SettingsRow title="Settled and closed threads, from every bot"
            line="Search them, put one back in its bot's list, or delete it for good.">
            <button type="button" className="btn" onClick={onOpenArchived}>Open</button>
          </SettingsRow>
        </>
      )}
    </SettingsPage>
  );
}
