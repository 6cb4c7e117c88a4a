// The ship card's three actions. Each runs its steps one after another and
// answers what got done and the note to show; Ship all stops at the first
// step that fails, so the user knows which item did not go out and what
// before it did.
import type { EmailEdits } from "../email/emailEdits";
import type { BotsCall } from "../../api/commandCall";
import { conflictNote, type EmailEntry, type ShipGroup, type Shipped } from "./shipTexts";

export type EmailSend = EmailEdits;
export type ShipSeams = {
  call: BotsCall;
  onEmail: (messageId: number, action: "send", email: EmailSend) => Promise<unknown>;
  onApproveAll: (setId: string) => Promise<unknown>;
  editsOf: (messageId: number) => EmailEdits | undefined;
};
export type ActionResult = { did: Partial<Shipped>; note: string | null; openFiles?: boolean };

const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : null);
const emailOf = (e: EmailEntry, edits: EmailEdits | undefined): EmailSend =>
  edits ?? { to: e.to ?? [], cc: e.cc ?? [], subject: e.subject ?? "", body: e.body ?? "" };

function emailLabel(e: EmailEntry) {
  return e.subject ? `the email "${e.subject}"` : "an email";
}

export async function shipAll(g: ShipGroup, s: ShipSeams): Promise<ActionResult> {
  const did: Partial<Shipped> = {};
  const steps: { label: string; run: () => Promise<void> }[] = [
    ...g.files.map((r) => ({
      label: "keeping the file edits",
      run: async () => {
        await s.call("bots_changes_keep", { run_id: r.run_id });
        did.kept = true;
      },
    })),
    ...g.content.map((set) => ({
      label: `approving ${set.set_name ? `"${set.set_name}"` : "the posts"}`,
      run: async () => {
        await s.onApproveAll(set.set_id);
        did.posts = (did.posts ?? 0) + set.posts.length;
      },
    })),
    ...g.emails.map((e) => ({
      label: `sending ${emailLabel(e)}`,
      run: async () => {
        await s.onEmail(e.message_id, "send", emailOf(e, s.editsOf(e.message_id)));
        did.emails = (did.emails ?? 0) + 1;
      },
    })),
  ];
  for (const step of steps) {
    try {
      await step.run();
    } catch (e) {
      const why = messageOf(e);
      const rest = Object.keys(did).length ? "What came before it was shipped; nothing after it was." : "Nothing else was changed.";
      return { did, note: why ? `Stopped at ${step.label}: ${why}. ${rest}` : "Something went wrong. Nothing else was changed." };
    }
  }
  return { did, note: null };
}

export async function holdPosts(g: ShipGroup, call: BotsCall): Promise<ActionResult> {
  const did: Partial<Shipped> = {};
  for (const set of g.content) {
    try {
      await call("bots_content_decide", { set_id: set.set_id, action: "hold" });
      did.held = (did.held ?? 0) + set.posts.length;
    } catch (e) {
      return { did, note: messageOf(e) ?? "Something went wrong." };
    }
  }
  return { did, note: null };
}

const UNDO_ERRORS: Record<string, string> = { nothing_to_undo: "Those files were already put back." };

/** Puts files back: every undoable file of every run, or one path of one run. */
export async function undoFiles(g: ShipGroup, call: BotsCall, only?: { run_id: string; path: string }): Promise<ActionResult> {
  let undone = 0;
  const conflicts: string[] = [];
  for (const r of g.files) {
    if (only && r.run_id !== only.run_id) continue;
    const paths = only ? [only.path] : r.files.filter((f) => f.state === "ok" && !f.undone).map((f) => f.path);
    if (!paths.length) continue;
    try {
      const answer = await call("bots_changes_undo", { run_id: r.run_id, paths });
      if (answer?.ok) undone += Array.isArray(answer.undone) ? answer.undone.length : 0;
      else for (const c of answer?.conflicts ?? []) conflicts.push(String(c.path));
    } catch (e) {
      const raw = messageOf(e);
      return { did: { undone }, note: (raw && UNDO_ERRORS[raw]) ?? raw ?? "Something went wrong." };
    }
  }
  if (conflicts.length) return { did: { undone }, note: conflictNote(conflicts), openFiles: true };
  return { did: { undone }, note: null };
}

/** Adds counts and replaces the other members. */
export function addShipped(base: Shipped, did: Partial<Shipped>): Shipped {
  return {
    ...base,
    ...did,
    emails: base.emails + (did.emails ?? 0),
    posts: base.posts + (did.posts ?? 0),
    held: base.held + (did.held ?? 0),
    undone: base.undone + (did.undone ?? 0),
  };
}
