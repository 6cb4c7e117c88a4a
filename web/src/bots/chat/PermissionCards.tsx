// Permission requests in the chat: one pending request with its decision
// buttons, a decided one with its outcome, and a folded run of decided ones.
import { useState } from "react";
import { ApprovalBody } from "../approvals/ApprovalBody";
import { approvalTitle, type Card, outcomeText, outsideApp } from "../approvals/approvalTexts";
import { DecisionButtons } from "../approvals/DecisionButtons";
import { errorText } from "../../api/commandCall";
import type { BotMessage } from "../data/threadModel";

export type OnDecide = (id: string, decision: string, answer?: string) => Promise<unknown>;

const pending = (status: unknown) => !status || status === "pending";

export function ApprovalMessageCard({ message, bot, onDecide }: { message: BotMessage; bot?: { name?: string } | null; onDecide?: OnDecide }) {
  const card = (message.data ?? {}) as Card & { approval_id?: string; asked_by?: { name?: string } };
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState<string | null>(null);
  const head = card.job_id
    ? "During a routine. It paused and is waiting for you."
    : card.asked_by?.name ? `Needs your OK, for ${card.asked_by.name}` : "Needs your OK";
  const decide = async (decision: string, text?: string) => {
    if (!onDecide || !card.approval_id) return;
    setBusy(true);
    setFailed(null);
    try {
      await onDecide(card.approval_id, decision, text);
    } catch (e) {
      setFailed(errorText(e));
    } finally {
      setBusy(false);
    }
  };
  const outcome = pending(card.status) ? null : outcomeText(card, card.job_id ? null : outsideApp(card.tool));
  return (
    <div className={`c-permission${card.email ? " mail" : ""}`} data-approval={card.approval_id}>
      <div className="c-perm-head">{head}</div>
      <ApprovalBody card={card} />
      {outcome ? (
        <div className={`c-outcome ${outcome.granted ? "yes" : "no"}`}>
          <span aria-hidden="true">{outcome.granted ? "✓" : "✕"}</span> {outcome.text}
        </div>
      ) : (
        <DecisionButtons card={card} busy={busy} botName={bot?.name} onDecide={(d, t) => void decide(d, t)} />
      )}
      {failed && <p className="ap-error" role="alert">{failed}</p>}
    </div>
  );
}

function shortOutcome(card: Card): string {
  if (card.status === "superseded") return "Replaced by a newer request";
  if (card.status === "edit_requested") return "You asked for changes";
  if (card.status !== "approved") return "Denied";
  if (card.job_id) return "Allowed for this task";
  if (card.decision === "app") return "All actions in this app allowed";
  if (card.decision === "always") return "Allowed from now on";
  return "Allowed once";
}

export function permissionHead(messages: BotMessage[]): { text: string; allDenied: boolean } {
  const denied = messages.filter((m) => m.data?.status !== "approved").length;
  const allowed = messages.length - denied;
  if (allowed && denied) return { text: `${allowed} allowed, ${denied} denied`, allDenied: false };
  if (denied) return { text: denied === 1 ? "1 request closed" : `${denied} requests closed`, allDenied: true };
  return { text: allowed === 1 ? "1 permission granted" : `${allowed} permissions granted`, allDenied: false };
}

export function PermissionGroup({ messages }: { messages: BotMessage[] }) {
  const [open, setOpen] = useState(false);
  const head = permissionHead(messages);
  return (
    <div className="c-perm-group">
      <button type="button" className="c-perm-group-head" aria-expanded={open} onClick={() => setOpen(!open)}>
        <span aria-hidden="true">{head.allDenied ? "✕" : "✓"}</span> {head.text}
      </button>
      {open && (
        <ul>
          {messages.map((m) => {
            const card = (m.data ?? {}) as Card;
            return (
              <li key={m.id}>
                <span className="c-perm-title">{approvalTitle(card)}</span> <em>{shortOutcome(card)}</em>
                {(card.command || card.summary) && <code>{card.command || card.summary}</code>}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
