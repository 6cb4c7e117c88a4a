// What the "Ready to ship" card says about one thread's pending work: the
// counts, the main button, the sub line, the note and the small buttons,
// and the one-sentence record of what was shipped.
import type { EmailEdits } from "../email/emailEdits";
import { addressPart, displayName, isEditedDraft } from "../email/emailModel";

export type FileEntry = {
  path: string;
  op: "created" | "modified" | "deleted";
  added: number;
  removed: number;
  state: "ok" | "changed" | "gone" | "back";
  undone?: boolean;
};
export type OtherEntry = { path: string; why: string };
export type FileRecord = { run_id: string; files: FileEntry[]; other: OtherEntry[] };
export type CodeCopy = FileRecord & { branch: string; base: string; ahead: number; added?: number; removed?: number; dirty?: boolean; remote?: boolean; suggest?: string };
export type EmailEntry = {
  message_id: number; reply?: boolean; from?: string; to?: string[]; cc?: string[]; subject?: string; body?: string;
};
export type Post = { id: string; number?: number; platforms?: string[]; when?: string; copy?: string[]; title?: string };
export type ContentSet = { set_id: string; set_name?: string; posts: Post[]; checks?: number; run_id?: string };
export type ShipGroup = { emails: EmailEntry[]; content: ContentSet[]; files: FileRecord[]; code: CodeCopy[] };

export type Shipped = {
  emails: number; posts: number; held: number; undone: number;
  kept?: boolean; merged?: string; pushed?: string; pr?: boolean; url?: string; discarded?: boolean;
};
export const NOTHING_SHIPPED: Shipped = { emails: 0, posts: 0, held: 0, undone: 0 };

export type Counts = {
  emails: number; posts: number; checks: number; files: number; undoable: number; allUndoable: boolean;
  added: number; removed: number; code: number;
};

const plural = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

/** "a", "a and b", "a, b and c". */
export function joinAnd(parts: string[]): string {
  if (parts.length <= 1) return parts.join("");
  return `${parts.slice(0, -1).join(", ")} and ${parts[parts.length - 1]}`;
}

export function shipCounts(g: ShipGroup): Counts {
  const entries = g.files.flatMap((r) => r.files.filter((f) => !f.undone));
  const undoable = entries.filter((f) => f.state === "ok").length;
  return {
    emails: g.emails.length,
    posts: g.content.reduce((n, s) => n + s.posts.length, 0),
    checks: g.content.reduce((n, s) => n + (s.checks ?? 0), 0),
    files: entries.length + g.files.reduce((n, r) => n + r.other.length, 0),
    undoable,
    allUndoable: undoable > 0 && undoable === entries.length,
    added: entries.reduce((n, f) => n + (f.added ?? 0), 0),
    removed: entries.reduce((n, f) => n + (f.removed ?? 0), 0),
    code: g.code.reduce((n, c) => n + c.files.length + c.other.length, 0),
  };
}

type Kind = "emails" | "posts" | "files";
export function kindsOf(c: Counts): Kind[] {
  return (["emails", "posts", "files"] as Kind[]).filter((k) => c[k] > 0);
}

/** Whether the email's stored edits differ from what the bot wrote. */
export function isEdited(e: EmailEntry, edits: EmailEdits | undefined): boolean {
  return Boolean(edits) && isEditedDraft(e, edits!);
}

export function mainButton(g: ShipGroup, editsOf: (id: number) => EmailEdits | undefined): string | null {
  const c = shipCounts(g);
  const kinds = kindsOf(c);
  if (kinds.length === 0) return null;
  if (kinds.length >= 2) return "Ship all";
  if (kinds[0] === "emails") {
    if (c.emails > 1) return `Send ${c.emails} emails`;
    return isEdited(g.emails[0], editsOf(g.emails[0].message_id)) ? "Send edited email" : "Send email";
  }
  if (kinds[0] === "posts") return c.posts === 1 ? "Approve 1 post" : `Approve ${c.posts} posts`;
  return "Keep changes";
}

export function subLine(g: ShipGroup, botName: string | null): string {
  const c = shipCounts(g);
  const parts: string[] = [];
  if (c.emails) parts.push(c.emails === 1 ? "an email to send" : `${c.emails} emails to send`);
  if (c.posts) parts.push(`${plural(c.posts, "post")} to approve`);
  if (c.files) parts.push(`${plural(c.files, "file")} changed`);
  for (const copy of g.code) {
    const n = copy.files.length + copy.other.length;
    parts.push(n ? `${plural(n, "file")} changed on ${copy.branch}` : `${plural(copy.ahead ?? 0, "commit")} on ${copy.branch}`);
  }
  return `${botName ? `${botName} has ` : "There is "}${joinAnd(parts)}.`;
}

export function shipNote(g: ShipGroup): string | null {
  const c = shipCounts(g);
  const kinds = kindsOf(c);
  let note: string | null = null;
  if (kinds.length >= 2) {
    const effects: string[] = [];
    if (c.emails) effects.push(c.emails === 1 ? "sends the email" : "sends the emails");
    if (c.posts) effects.push("approves the posts");
    if (c.files) effects.push("keeps the file edits");
    note = `Ship all ${joinAnd(effects)}.`;
  } else if (kinds[0] === "files") {
    note = "These edits are already saved in the folder. Keep them, or undo to put the files back as they were.";
  }
  if (c.posts && c.checks) {
    const checks = c.checks === 1 ? "1 open fact check" : `${c.checks} open fact checks`;
    note = `${note ?? ""} Approving also marks ${checks} as true.`.trim();
  }
  return note;
}

export function holdButton(g: ShipGroup): string | null {
  const kinds = kindsOf(shipCounts(g));
  if (!kinds.includes("posts")) return null;
  return kinds.length > 1 ? "Hold posts" : "Hold";
}

export function undoButton(g: ShipGroup): string | null {
  const c = shipCounts(g);
  if (!c.undoable) return null;
  return c.allUndoable ? "Undo changes" : "Undo what I can";
}

export function conflictNote(paths: string[]): string {
  return `Nothing was undone: ${paths.join(", ")} changed again since. Open the files row to see which ones are safe.`;
}

export function shippedLine(s: Shipped): string | null {
  const parts: string[] = [];
  if (s.emails) parts.push(s.emails === 1 ? "email sent" : `${s.emails} emails sent`);
  if (s.posts) parts.push(`${plural(s.posts, "post")} approved`);
  if (s.held) parts.push(`${plural(s.held, "post")} on hold`);
  if (s.kept) parts.push("file edits kept");
  if (s.undone) parts.push(`${plural(s.undone, "file")} put back`);
  if (s.merged) parts.push(`merged into ${s.merged}`);
  if (s.pr) parts.push("pull request opened");
  else if (s.pushed) parts.push(`${s.pushed} pushed`);
  if (s.discarded) parts.push("code changes thrown away");
  if (!parts.length) return null;
  const line = joinAnd(parts);
  return `${line[0].toUpperCase()}${line.slice(1)}.`;
}

/** "Reply to Ana" / "Email to someone": the first recipient's name. */
export function recipientName(to: string[] | undefined): string {
  const first = (to ?? [])[0]?.trim();
  if (!first) return "someone";
  const name = displayName(first);
  if (first.includes("<") && name !== first) return name;
  return (addressPart(first) || first).split("@")[0] || "someone";
}

export const WHY_TEXT: Record<string, string> = { binary: "not a text file", large: "too large to show", too_much: "too large to show" };
export const otherText = (others: OtherEntry[]) =>
  others.map((o) => `${o.path} (${WHY_TEXT[o.why] ?? o.why})`).join(", ");
