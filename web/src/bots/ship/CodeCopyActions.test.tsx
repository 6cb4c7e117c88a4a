import { fireEvent, render, screen, within } from "@testing-library/react";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { runCodeAction } from "./codeActions";
import { CodeCopyActions } from "./CodeCopyActions";
import type { CodeCopy } from "./shipTexts";

const copy = (over: Partial<CodeCopy> = {}): CodeCopy => ({
  run_id: "r9", branch: "tavro/r9", base: "main", ahead: 2, files: [], other: [], added: 4, removed: 1, dirty: false, remote: false,
  suggest: "Fix the date parser", ...over,
});

function mount(c: CodeCopy, call: (route: string, args?: any) => Promise<any>) {
  const props = { copy: c, botId: "dev", call: vi.fn(call), open: false, onToggle: vi.fn(), reload: vi.fn(), onDid: vi.fn(), openUrl: vi.fn() };
  render(<CodeCopyActions {...props} />);
  return props;
}

describe("a code copy's buttons", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("shows Commit only with uncommitted changes, and without a remote only Merge, in the main style", () => {
    mount(copy({ dirty: true }), async () => ({}));
    const merge = screen.getByRole("button", { name: "Merge into main" });
    expect(merge.className).toContain("btn-primary");
    expect(screen.getByRole("button", { name: "Commit" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Open pull request" })).toBeNull();
    expect(screen.getByRole("button", { name: /^2 commits changed on tavro\/r9/ })).toBeTruthy();
  });

  it("asks before throwing away unpushed commits, with their count, and only then sends confirm", async () => {
    const props = mount(copy(), async (_route, args) => (args.confirm ? { ok: true, discarded: true } : { ok: false, needs_confirm: true, commits: 2 }));
    fireEvent.click(screen.getByRole("button", { name: "Undo" }));
    const ask = await screen.findByRole("alertdialog");
    expect(within(ask).getByText("This throws away 2 commits that are not merged or pushed anywhere.")).toBeTruthy();
    expect(props.onDid).not.toHaveBeenCalled();
    fireEvent.click(within(ask).getByRole("button", { name: "Throw away" }));
    await screen.findByText("The copy was thrown away.");
    expect(props.call.mock.calls.map((c) => c[1])).toEqual([
      { id: "dev", thread: "r9", message: "Fix the date parser" },
      { id: "dev", thread: "r9", message: "Fix the date parser", confirm: true },
    ]);
    expect(props.onDid).toHaveBeenCalledWith({ discarded: true });
    expect(props.reload).toHaveBeenCalledTimes(2);
  });

  it("sends the typed commit message, trimmed, and opens a pushed branch's address", async () => {
    const props = mount(copy({ remote: true }), async () => ({ ok: true, pushed: "tavro/r9", pr: false, url: "https://git.example/pr/new" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Commit message" }), { target: { value: "  Parse ISO weeks " } });
    fireEvent.click(screen.getByRole("button", { name: "Open pull request" }));
    await screen.findByText("Branch tavro/r9 pushed. Open the pull request on the next page.");
    expect(props.call).toHaveBeenCalledWith("bots_code_pr", { id: "dev", thread: "r9", message: "Parse ISO weeks" });
    expect(props.openUrl).toHaveBeenCalledWith("https://git.example/pr/new");
    expect(props.onDid).toHaveBeenCalledWith({ pushed: "tavro/r9", pr: false, url: "https://git.example/pr/new" });
  });
});

describe("what a code action's answer says", () => {
  const run = (answer: unknown, action: "commit" | "merge" | "pr" = "merge") =>
    runCodeAction(async () => { if (answer instanceof Error) throw answer; return answer; }, "dev", copy(), action, "");
  it.each([
    ["a commit", { ok: true, sha: "1a2b3c4" }, "commit", "Committed as 1a2b3c4."],
    ["a commit with nothing new", { ok: true, sha: null, already: true }, "commit", "Everything was already committed."],
    ["a merge", { ok: true, merged: "main" }, "merge", "Merged into main."],
    ["a merge conflict", { ok: false, error: "conflict", files: ["a.ts", "b.ts"] }, "merge",
      "main changed in the same places (a.ts, b.ts), so nothing was merged. Ask the bot to bring in main and sort it out, then merge again."],
    ["a conflict without files", { ok: false, error: "conflict", files: [] }, "merge",
      "main changed in the same places, so nothing was merged. Ask the bot to bring in main and sort it out, then merge again."],
    ["own folder with changes", { ok: false, error: "home_dirty" }, "merge",
      "Your own main folder has changes that are not committed, so Tavro left it alone. Commit or put them aside there, then merge again."],
    ["nothing to ship", { ok: false, error: "nothing_to_ship" }, "merge", "There is nothing new to ship on this copy."],
    ["no remote", { ok: false, error: "no_remote" }, "pr", "This project has no remote to push to. Merge it here instead."],
    ["no base with its detail", { ok: false, error: "no_base", detail: "There is no local trunk branch." }, "merge", "There is no local trunk branch."],
    ["another failure with a detail", { ok: false, error: "push_failed", detail: "rejected" }, "pr", "That did not work: rejected"],
    ["another failure without", { ok: false, error: "merge_failed" }, "merge", "That did not work."],
    ["a copy that is gone", new Error("copy_not_found"), "merge", "This copy is already shipped or gone."],
    ["a pull request opened through the tool", { ok: true, pushed: "tavro/r9", pr: true, url: "https://x/pr/1" }, "pr", "Pull request opened."],
    ["a pushed branch", { ok: true, pushed: "tavro/r9", pr: false, url: null }, "pr", "Branch tavro/r9 pushed."],
  ])("%s", async (_, answer, action, text) => expect((await run(answer, action as never)).text).toBe(text));

  it("records a failed merge as nothing done", async () => {
    expect(await run({ ok: false, error: "conflict" })).toMatchObject({ ok: false, did: {} });
  });
});
