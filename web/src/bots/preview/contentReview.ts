// The texts and requests of the content review cards: how a set sums up what
// waits, when a post goes out, which words of a post a quick check is about,
// and what each decision sends to the server.

export type ContentPost = {
  id: string;
  number: number;
  platforms?: string[];
  status?: string;
  edited?: boolean;
  title?: string;
  note?: string;
  copy?: string[];
  media?: { path?: string; label?: string; exists?: boolean }[];
  batch?: string | number | null;
  scheduled_at?: string | null;
  schedule_label?: string | null;
};

export type QuickCheck = {
  id: string;
  letter?: string;
  question?: string;
  posts?: number[];
  claim?: string;
  status?: string;
  answer?: { verdict?: string; via_post?: number | null; text?: string } | null;
};

export type ContentBatch = { id: string | number; name?: string; note?: string };

export type ContentSetRecord = {
  id: string;
  name?: string;
  bot?: { id?: string; name?: string } | string;
  posts?: ContentPost[];
  checks?: QuickCheck[];
  batches?: ContentBatch[];
};

export const STATUS_LABELS: Record<string, string> = { approved: "Approved", held: "On hold", edit_requested: "Edit requested" };

export const statusLabel = (status: string) => STATUS_LABELS[status] ?? status;

const isPending = (p: { status?: string }) => (p.status ?? "pending") === "pending";

export function scheduleText(post: Pick<ContentPost, "schedule_label" | "scheduled_at">): string {
  if (post.schedule_label) return post.schedule_label;
  if (!post.scheduled_at) return "Not scheduled";
  const at = new Date(post.scheduled_at);
  if (Number.isNaN(at.getTime())) return post.scheduled_at;
  return at.toLocaleString(undefined, { weekday: "short", month: "short", day: "numeric", hour: "numeric", minute: "2-digit" });
}

export function decisionSummary(posts: readonly ContentPost[]): string {
  const count = (status: string) => posts.filter((p) => p.status === status).length;
  const parts = ([["approved", "approved"], ["held", "on hold"], ["edit_requested", "sent back for edits"]] as const)
    .map(([status, words]) => [count(status), words] as const)
    .filter(([n]) => n > 0)
    .map(([n, words]) => `${n} ${words}`);
  return parts.length > 0 ? parts.join(", ") : "nothing to post";
}

export function setSummary(set: ContentSetRecord): string {
  const posts = set.posts ?? [];
  const pending = posts.filter(isPending);
  const checks = (set.checks ?? []).filter(isPending).length;
  let line = pending.length > 0 ? `${pending.length} of ${posts.length} posts need your OK` : `All decided: ${decisionSummary(posts)}`;
  if (checks > 0) line += `, ${checks} quick check${checks > 1 ? "s" : ""}`;
  const next = pending.filter((p) => p.scheduled_at).sort((a, b) => String(a.scheduled_at).localeCompare(String(b.scheduled_at)))[0];
  return next ? `${line}. Next one goes out ${scheduleText(next)}.` : `${line}.`;
}

export const pendingCount = (set: ContentSetRecord) => (set.posts ?? []).filter(isPending).length;

export type Batch = { id: string; name: string; note?: string; posts: ContentPost[] };

/** The set's batches that hold posts: those it names, else one per distinct batch value. */
export function batchesOf(set: ContentSetRecord): Batch[] {
  const posts = set.posts ?? [];
  const named = set.batches?.length
    ? set.batches.map((b) => ({ id: String(b.id), name: b.name ?? "", note: b.note }))
    : [...new Set(posts.map((p) => p.batch).filter((b) => b !== undefined && b !== null && b !== "").map(String))]
      .map((id) => ({ id, name: `Batch ${id}` }));
  return named
    .map((b) => ({ ...b, posts: posts.filter((p) => p.batch !== undefined && p.batch !== null && String(p.batch) === b.id) }))
    .filter((b) => b.posts.length > 0);
}

export type Marked = { text: string; mark: boolean }[];

const findIn = (text: string, claim: string) => new RegExp(claim.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"), "i").exec(text);

/** The first claim (in order) that the text holds is marked at its first place; the rest of the text after it takes the remaining claims. */
export function markClaims(text: string, claims: readonly string[]): Marked {
  const wanted = claims.filter((c) => c.trim() !== "");
  for (let i = 0; i < wanted.length; i++) {
    const found = findIn(text, wanted[i]);
    if (!found) continue;
    const end = found.index + found[0].length;
    return [
      ...(found.index > 0 ? [{ text: text.slice(0, found.index), mark: false }] : []),
      { text: found[0], mark: true },
      ...markClaims(text.slice(end), wanted.filter((_, j) => j !== i)),
    ];
  }
  return text ? [{ text, mark: false }] : [];
}

export const claimsFor = (post: ContentPost, checks: readonly QuickCheck[]) =>
  checks.filter((c) => isPending(c) && c.claim && (c.posts ?? []).includes(post.number)).map((c) => c.claim!);

export const editRows = (part: string) => Math.min(10, Math.max(3, Math.ceil(part.length / 70)));

export type Decision =
  | { on: "check"; id: string; action: "answer"; verdict: "true" | "cut" | "answer"; text?: string }
  | { on: "check"; id: string; action: "undo" }
  | { on: "post"; id: string; action: "approve" | "hold" | "undo" }
  | { on: "post"; id: string; action: "save_copy"; copy: string[]; approve?: boolean }
  | { on: "set"; setId: string; action: "approve" | "hold"; batch?: string };

/** The arguments of `bots_content_decide` for one decision. */
export function decisionArgs(d: Decision): Record<string, unknown> {
  switch (d.on) {
    case "check":
      if (d.action === "undo") return { id: d.id, action: "undo" };
      return d.verdict === "answer" ? { id: d.id, action: "answer", verdict: "answer", text: d.text ?? "" } : { id: d.id, action: "answer", verdict: d.verdict };
    case "post":
      if (d.action === "save_copy") return d.approve ? { id: d.id, action: "save_copy", copy: d.copy, approve: true } : { id: d.id, action: "save_copy", copy: d.copy };
      return { id: d.id, action: d.action };
    case "set":
      return d.batch === undefined ? { set_id: d.setId, action: d.action } : { set_id: d.setId, action: d.action, batch: d.batch };
  }
}

export function bulkToast(action: "approve" | "hold", changed: unknown): string {
  const n = typeof changed === "number" ? changed : 0;
  return `${action === "approve" ? "Approved" : "Held"} ${n} post${n === 1 ? "" : "s"}.`;
}

export const bulkErrorText = (message: string) => (message === "not_found" ? "Nothing left to decide there." : message);

export function checkAnswerText(check: QuickCheck): string {
  const a = check.answer;
  if (!a) return "Answered";
  if (a.verdict === "true") return a.via_post ? `True (you approved post ${a.via_post})` : "True";
  if (a.verdict === "cut") return "Cut it";
  return a.text ?? "";
}
