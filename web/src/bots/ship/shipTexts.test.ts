import { holdButton, mainButton, shippedLine, type ShipGroup, shipNote, subLine, undoButton } from "./shipTexts";

const email = (id: number, to = ["Ana Ruiz <ana@x.org>"]) => ({ message_id: id, to, cc: [], subject: `S${id}`, body: "Hi" });
const set = (id: string, posts: number, checks = 0) => ({
  set_id: id, set_name: id, checks, posts: Array.from({ length: posts }, (_, i) => ({ id: `${id}${i}`, copy: ["x"] })),
});
const file = (path: string, state: "ok" | "changed" = "ok") => ({ path, op: "modified" as const, added: 2, removed: 1, state });
const files = (...f: ReturnType<typeof file>[]) => ({ run_id: "r1", files: f, other: [] });
const group = (g: Partial<ShipGroup>): ShipGroup => ({ emails: [], content: [], files: [], code: [], ...g });
const noEdits = () => undefined;

describe("the ship card's texts", () => {
  it.each([
    ["two emails and a post set", group({ emails: [email(1), email(2)], content: [set("a", 1)] }),
      "Ship all", "Ada has 2 emails to send and 1 post to approve.", "Hold posts", null,
      "Ship all sends the emails and approves the posts."],
    ["one email", group({ emails: [email(1)] }), "Send email", "Ada has an email to send.", null, null, null],
    ["three emails", group({ emails: [email(1), email(2), email(3)] }), "Send 3 emails", "Ada has 3 emails to send.", null, null, null],
    ["posts only with checks", group({ content: [set("a", 2, 1), set("b", 1, 2)] }), "Approve 3 posts",
      "Ada has 3 posts to approve.", "Hold", null, "Approving also marks 3 open fact checks as true."],
    ["one post", group({ content: [set("a", 1)] }), "Approve 1 post", "Ada has 1 post to approve.", "Hold", null, null],
    ["files only, all undoable", group({ files: [files(file("a.md"), file("b.md"))] }), "Keep changes", "Ada has 2 files changed.",
      null, "Undo changes", "These edits are already saved in the folder. Keep them, or undo to put the files back as they were."],
    ["files only, one changed again", group({ files: [files(file("a.md"), file("b.md", "changed"))] }), "Keep changes",
      "Ada has 2 files changed.", null, "Undo what I can",
      "These edits are already saved in the folder. Keep them, or undo to put the files back as they were."],
    ["email and files", group({ emails: [email(1)], files: [files(file("a.md"))] }), "Ship all",
      "Ada has an email to send and 1 file changed.", null, "Undo changes", "Ship all sends the email and keeps the file edits."],
  ])("%s", (_, g, main, sub, hold, undo, note) => {
    expect(mainButton(g, noEdits)).toBe(main);
    expect(subLine(g, "Ada")).toBe(sub);
    expect(holdButton(g)).toBe(hold);
    expect(undoButton(g)).toBe(undo);
    expect(shipNote(g)).toBe(note);
  });

  it("code copies alone have no main button; the sub line names their branches", () => {
    const copy = (branch: string, n: number, ahead: number) => ({
      run_id: branch, branch, base: "main", ahead, files: Array.from({ length: n }, (_, i) => file(`f${i}`)), other: [],
    });
    const g = group({ code: [copy("fix-login", 2, 0), copy("docs", 0, 1)] });
    expect(mainButton(g, noEdits)).toBeNull();
    expect(subLine(g, null)).toBe("There is 2 files changed on fix-login and 1 commit on docs.");
  });

  it("an email with the user's edits is sent as edited, and the same text as the bot's is not an edit", () => {
    const g = group({ emails: [email(1)] });
    expect(mainButton(g, () => ({ to: ["Ana Ruiz <ana@x.org>"], cc: [], subject: "S1", body: "Hi" }))).toBe("Send email");
    expect(mainButton(g, () => ({ to: ["ana@x.org"], cc: [], subject: "S1", body: "Hi" }))).toBe("Send edited email");
  });

  it.each([
    [{ emails: 1, posts: 0, held: 0, undone: 0 }, "Email sent."],
    [{ emails: 2, posts: 1, held: 0, undone: 0, kept: true }, "2 emails sent, 1 post approved and file edits kept."],
    [{ emails: 0, posts: 0, held: 3, undone: 2 }, "3 posts on hold and 2 files put back."],
    [{ emails: 0, posts: 0, held: 0, undone: 0, merged: "main", pushed: "fix", pr: true }, "Merged into main and pull request opened."],
    [{ emails: 0, posts: 0, held: 0, undone: 0, pushed: "fix", discarded: true }, "Fix pushed and code changes thrown away."],
    [{ emails: 0, posts: 0, held: 0, undone: 0 }, null],
  ])("the shipped line of %j", (record, line) => {
    expect(shippedLine(record)).toBe(line);
  });
});
