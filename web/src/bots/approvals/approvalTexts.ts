// What an approval card says and offers: its title, the decision buttons of
// each kind of request, the text shown once decided, and the rows of an
// e-mail preview. Pure functions of the card.
import { toolName } from "../../ui/formatting";

export type EmailCard = {
  draft?: boolean;
  from?: string;
  via?: string;
  to?: string[];
  cc?: string[];
  subject?: string;
  is_reply?: boolean;
  trigger?: string;
  html?: string;
  text?: string;
  variables?: Record<string, unknown>;
  status?: string;
};

export type Card = {
  title?: string;
  label?: string;
  why?: string;
  detail?: string;
  command?: string;
  /** The whole command's length, when the card carries only its start. */
  command_chars?: number;
  summary?: string;
  tool?: string;
  job_id?: string | null;
  email?: EmailCard | null;
  status?: string;
  decision?: string;
  edit_note?: string;
};

export type Decision = "once" | "always" | "app" | "deny" | "edit" | "dismiss";
export type DecisionButton = { label: string; decision: Decision };

const OWN_SERVER = "mcp__tavro";

/** Says how much of a long command the card shows; null when it shows all of it. */
export function cutNote(shown: string, total: number | undefined): string | null {
  if (typeof total !== "number" || total <= shown.length) return null;
  return `Shows the first ${shown.length.toLocaleString()} of ${total.toLocaleString()} characters.`;
}

export function approvalTitle(card: Card): string {
  const title = card.title || card.label || "do something";
  return title[0].toUpperCase() + title.slice(1);
}

/** A tool of an outside app: "mcp__<server>__<tool>" whose server is not the program's own. */
export function outsideApp(tool: unknown): string | null {
  if (typeof tool !== "string" || !/^mcp__[^_].*__.+/.test(tool) || tool.startsWith(OWN_SERVER)) return null;
  return toolName(tool);
}

/**
 * The program's own tools that change what it remembers: a standing grant
 * for them would let a bot rewrite the user's memory without ever asking.
 */
export function ownMemoryTool(tool: unknown): boolean {
  if (typeof tool !== "string") return false;
  const own = !tool.startsWith("mcp__") || tool.startsWith(OWN_SERVER);
  const name = tool.split("__").pop() ?? "";
  return own && /remember|forget|memor/i.test(name);
}

export const isEmail = (card: Card) => Boolean(card.email);
export const isSendableEmail = (card: Card) => Boolean(card.email && !card.email.draft);

/** The decision buttons, left to right; an e-mail's "Request edits" opens its field instead. */
export function decisionButtons(card: Card, compact: boolean): DecisionButton[] {
  if (isSendableEmail(card)) {
    return [
      { label: "Discard", decision: "deny" },
      { label: "Request edits", decision: "edit" },
      { label: "Send", decision: "once" },
    ];
  }
  if (card.job_id) return [{ label: "Not now", decision: "deny" }, { label: "Allow for this task", decision: "once" }];
  const buttons: DecisionButton[] = [{ label: "Not now", decision: "deny" }];
  const app = outsideApp(card.tool);
  if (!compact && app) buttons.push({ label: `Allow all ${app} actions`, decision: "app" });
  if (!ownMemoryTool(card.tool)) buttons.push({ label: "Always allow", decision: "always" });
  buttons.push({ label: "Allow once", decision: "once" });
  return buttons;
}

/** The line shown in place of the buttons right after deciding. */
export function doneText(decision: string, card: Card, bot: string): string {
  if (decision === "edit") return `Sent your changes to ${bot}. The new version comes back here.`;
  if (decision === "deny") return isEmail(card) ? "Discarded. Nothing was sent." : "Okay, it won't do that.";
  if (decision === "dismiss") return "Cleared.";
  return isEmail(card) ? `Sending. ${bot} is on it.` : `Allowed. ${bot} is carrying on.`;
}

export const ANSWERED_TEXT = (bot: string) => `Answered. ${bot} is on it.`;

export type Outcome = { text: string; granted: boolean };

/** What a decided request came to, as the chat's permission cards tell it. */
export function outcomeText(card: Card, app?: string | null): Outcome {
  switch (card.status) {
    case "superseded":
      return { text: "Replaced by a newer request.", granted: false };
    case "edit_requested":
      return {
        text: card.edit_note ? `You asked for changes: "${card.edit_note}"` : "You asked for changes.",
        granted: false,
      };
    case "denied":
      return { text: isEmail(card) ? "Discarded. Nothing was sent." : "You said no.", granted: false };
  }
  if (isEmail(card)) return { text: "Sent on your OK.", granted: true };
  if (card.job_id) return { text: "Allowed for this task. It ran again.", granted: true };
  if (card.decision === "app") return { text: `Every ${app || "app"} action is allowed from now on.`, granted: true };
  if (card.decision === "always") return { text: "Allowed from now on.", granted: true };
  return { text: "Allowed once.", granted: true };
}

export type EmailRow = { label: string; value: string };

export function emailRows(email: EmailCard): EmailRow[] {
  const via = email.via;
  const from =
    email.from ||
    (via === "Gmail" ? "Your Gmail account" : via && via !== "command" ? `Your ${via} account` : "Your mail account");
  const to = email.to?.length ? email.to.join(", ") : email.is_reply ? "The person in that email thread" : "Not set yet";
  const subject =
    email.subject ||
    (email.is_reply ? "Reply in the same thread" : email.trigger ? `The "${email.trigger}" email` : "No subject");
  const rows = [{ label: "From", value: from }, { label: "To", value: to }];
  if (email.cc?.length) rows.push({ label: "Cc", value: email.cc.join(", ") });
  rows.push({ label: "Subject", value: subject });
  return rows;
}

/** The body of an e-mail without HTML: its text, else its variables, else who fills it in. */
export function emailPlainBody(email: EmailCard): string {
  if (email.text) return email.text;
  const vars = Object.entries(email.variables ?? {});
  if (vars.length > 0)
    return vars.map(([name, value]) => `${name}: ${typeof value === "string" ? value : JSON.stringify(value)}`).join("\n");
  return `The body is filled in by ${email.via || "the email app"} when it sends.`;
}

export type Theme = "dark" | "light";

/** The small page an HTML e-mail body is shown in. */
export function emailFramePage(html: string, theme: Theme): string {
  const [bg, fg, link] = theme === "dark" ? ["#16161b", "#e9e6df", "#8EA9FF"] : ["#fff", "#1a1a1a", "#2552D0"];
  return (
    `<!doctype html><html><head><meta charset="utf-8"><base target="_blank"><style>` +
    `html,body{margin:0;background:${bg};color:${fg};}` +
    `body{font:14px/1.55 system-ui,-apple-system,"Segoe UI",sans-serif;padding:16px 18px;}` +
    `a{color:${link};}img,table{max-width:100%;}</style></head><body>${html}</body></html>`
  );
}

export function frameHeight(contentHeight: number): number {
  return Math.min(520, Math.max(120, contentHeight + 4));
}
