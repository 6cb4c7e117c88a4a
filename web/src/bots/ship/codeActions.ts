// The actions on a thread's own copy of a code project (commit, merge, open
// a pull request, throw it away) and what each answer says to the user.
import type { BotsCall } from "../../api/commandCall";
import type { CodeCopy, Shipped } from "./shipTexts";

export type CodeAction = "commit" | "merge" | "pr" | "undo";
type Answer = {
  ok?: boolean; error?: string; detail?: string; files?: string[]; sha?: string | null; already?: boolean;
  merged?: string; pushed?: string; pr?: boolean; url?: string | null; needs_confirm?: boolean; commits?: number; discarded?: boolean;
};
export type CodeOutcome = { ok: boolean; text: string | null; did: Partial<Shipped>; confirm?: number; url?: string };

const ROUTE: Record<CodeAction, string> = { commit: "bots_code_commit", merge: "bots_code_merge", pr: "bots_code_pr", undo: "bots_code_undo" };
const commits = (n: number) => `${n} ${n === 1 ? "commit" : "commits"}`;

export function codeErrorText(a: Answer, copy: CodeCopy): string {
  const base = copy.base;
  switch (a.error) {
    case "conflict": {
      const files = a.files?.length ? ` (${a.files.join(", ")})` : "";
      return `${base} changed in the same places${files}, so nothing was merged. Ask the bot to bring in ${base} and sort it out, then merge again.`;
    }
    case "home_dirty":
      return `Your own ${base} folder has changes that are not committed, so Tavro left it alone. Commit or put them aside there, then merge again.`;
    case "nothing_to_ship":
      return "There is nothing new to ship on this copy.";
    case "no_remote":
      return "This project has no remote to push to. Merge it here instead.";
    case "no_base":
      return a.detail || `There is no local ${base} branch.`;
    default:
      return a.detail ? `That did not work: ${a.detail}` : "That did not work.";
  }
}

function successOf(action: CodeAction, a: Answer, copy: CodeCopy): CodeOutcome {
  if (action === "commit") return { ok: true, text: a.sha ? `Committed as ${a.sha}.` : "Everything was already committed.", did: {} };
  if (action === "merge") return { ok: true, text: `Merged into ${copy.base}.`, did: { merged: copy.base } };
  if (action === "undo") return { ok: true, text: "The copy was thrown away.", did: { discarded: true } };
  const url = a.url || undefined;
  const branch = a.pushed || copy.branch;
  const text = a.pr ? "Pull request opened." : url ? `Branch ${branch} pushed. Open the pull request on the next page.` : `Branch ${branch} pushed.`;
  return { ok: true, text, did: { pushed: branch, pr: Boolean(a.pr), ...(url ? { url } : {}) }, url };
}

/** Runs one action; a thrown failure and an `ok: false` answer both come back as a note. */
export async function runCodeAction(
  call: BotsCall, botId: string, copy: CodeCopy, action: CodeAction, message: string, confirm = false,
): Promise<CodeOutcome> {
  let answer: Answer;
  try {
    answer = (await call(ROUTE[action], {
      id: botId, thread: copy.run_id, message: message.trim() || null, ...(action === "undo" && confirm ? { confirm: true } : {}),
    })) ?? {};
  } catch (e) {
    const text = e instanceof Error ? e.message : String(e);
    return { ok: false, text: text === "copy_not_found" ? "This copy is already shipped or gone." : `That did not work${text ? `: ${text}` : "."}`, did: {} };
  }
  if (answer.needs_confirm) return { ok: true, text: null, did: {}, confirm: answer.commits ?? 0 };
  if (answer.ok === false) return { ok: false, text: codeErrorText(answer, copy), did: {} };
  return successOf(action, answer, copy);
}

export const throwAwayText = (n: number) =>
  `This throws away ${commits(n)} that ${n === 1 ? "is" : "are"} not merged or pushed anywhere.`;

export const codeRowTitle = (copy: CodeCopy) => {
  const n = copy.files.length + copy.other.length;
  return `${n ? `${n} ${n === 1 ? "file" : "files"}` : commits(copy.ahead ?? 0)} changed on ${copy.branch}`;
};
