// Asks the ship data whenever the thread moved on, takes the part of the
// thread in view, and shows the ship card or, once it is all handled, the
// line that says what was shipped.
import { useEffect, useRef, useState } from "react";
import { emailEditStore } from "../email/emailEdits";
import { outputsByThread } from "../chat/chatPrefs";
import { isStreaming } from "../chat/timelineModel";
import type { BotsCall } from "../../api/commandCall";
import type { BotMessage } from "../data/threadModel";
import { addShipped, type EmailSend } from "./shipActions";
import { ShipDoneLine, ShipPanel } from "./ShipPanel";
import "./ship.css";
import { NOTHING_SHIPPED, type ShipGroup, type Shipped, shippedLine } from "./shipTexts";

type ShipSlotProps = {
  bot: { id: string; name: string };
  call: BotsCall;
  messages: BotMessage[];
  focus: string | null;
  jobKey: (m: BotMessage) => string | null;
  contentSets: { id: string; waiting?: number }[] | null;
  onApproveAll: (setId: string) => Promise<unknown>;
  onEmail: (messageId: number, action: "send", email: EmailSend) => Promise<unknown>;
};

const EMPTY: ShipGroup = { emails: [], content: [], files: [], code: [] };

/** Changes whenever something the ship data depends on may have changed. */
export function shipSignature(botId: string, messages: BotMessage[], sets: { id: string; waiting?: number }[] | null): string {
  const marks = messages.slice(-60).map((m) => {
    const d = m.data ?? {};
    return `${m.id}${isStreaming(m) ? "s" : ""}${d.email ? `e${d.email.status ?? ""}` : ""}${d.changes || d.copy ? "c" : ""}`;
  });
  return [botId, marks.join(","), (sets ?? []).map((s) => `${s.id}:${s.waiting ?? 0}`).join(",")].join("|");
}

function useEditsVersion() {
  const [n, setN] = useState(0);
  useEffect(() => emailEditStore.subscribe(() => setN((x) => x + 1)), []);
  return n;
}

export function ShipSlot(props: ShipSlotProps) {
  const { bot, call, messages, focus } = props;
  const [data, setData] = useState<ShipGroup | null>(null);
  const [shipped, setShipped] = useState<Record<string, Shipped>>({});
  const [asks, setAsks] = useState(0);
  const latest = useRef(0);
  useEditsVersion();
  const signature = shipSignature(bot.id, messages, props.contentSets);

  useEffect(() => {
    setData(null);
    setShipped({});
  }, [bot.id]);
  useEffect(() => {
    const n = ++latest.current;
    call("bots_ship", { id: bot.id }).then(
      (a) => n === latest.current && setData({ ...EMPTY, ...a }),
      () => {},
    );
  }, [signature, asks, bot.id, call]);

  if (!data || focus === "new") return null;
  const slotKey = focus ?? "";
  const group = focus ? outputsByThread(data as never, messages, props.jobKey).get(focus) as ShipGroup | undefined : data;
  const record = shipped[slotKey];
  const pending = group && (group.emails.length || group.content.length || group.files.length || group.code.length);
  if (!pending) {
    const line = record ? shippedLine(record) : null;
    return line ? <ShipDoneLine line={line} /> : null;
  }
  return (
    <ShipPanel group={group} botId={bot.id} botName={bot.name} call={call} editsOf={emailEditStore.get}
      onApproveAll={props.onApproveAll} onEmail={props.onEmail}
      reload={() => setAsks((x) => x + 1)}
      onDid={(did) => setShipped((all) => ({ ...all, [slotKey]: addShipped(all[slotKey] ?? NOTHING_SHIPPED, did) }))} />
  );
}
