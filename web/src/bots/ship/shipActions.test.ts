import { shipAll, undoFiles } from "./shipActions";
import type { ShipGroup } from "./shipTexts";

const g: ShipGroup = {
  files: [{ run_id: "r1", files: [{ path: "a.md", op: "modified", added: 1, removed: 0, state: "ok" }], other: [] }],
  content: [{ set_id: "s1", set_name: "Launch", posts: [{ id: "p1" }, { id: "p2" }] }],
  emails: [
    { message_id: 7, to: ["ana@x.org"], cc: [], subject: "Offer", body: "Hello" },
    { message_id: 8, to: ["bo@x.org"], cc: [], subject: "Terms", body: "Hi" },
  ],
  code: [],
};

function seams(failOn: number | null) {
  const order: string[] = [];
  const step = (name: string) => async () => {
    order.push(name);
    if (failOn === order.length) throw new Error("no_mail_account");
    return { ok: true };
  };
  return {
    order,
    call: vi.fn(async (route: string) => step(route)()),
    onApproveAll: vi.fn(async (id: string) => step(`approve ${id}`)()),
    onEmail: vi.fn(async (id: number) => step(`email ${id}`)()),
    editsOf: (id: number) => (id === 8 ? { to: ["bo@y.org"], cc: [], subject: "Terms", body: "Hi there" } : undefined),
  };
}

describe("Ship all", () => {
  it("keeps, approves, then sends in that order, each email with the user's edits when there are some", async () => {
    const s = seams(null);
    const result = await shipAll(g, s);
    expect(s.order).toEqual(["bots_changes_keep", "approve s1", "email 7", "email 8"]);
    expect(s.onEmail).toHaveBeenLastCalledWith(8, "send", { to: ["bo@y.org"], cc: [], subject: "Terms", body: "Hi there" });
    expect(s.onEmail).toHaveBeenCalledWith(7, "send", { to: ["ana@x.org"], cc: [], subject: "Offer", body: "Hello" });
    expect(result).toEqual({ did: { kept: true, posts: 2, emails: 2 }, note: null });
  });

  it("stops at the first failure, names the item, and counts only what went before", async () => {
    const s = seams(3);
    const result = await shipAll(g, s);
    expect(s.order).toEqual(["bots_changes_keep", "approve s1", "email 7"]);
    expect(result.did).toEqual({ kept: true, posts: 2 });
    expect(result.note).toBe('Stopped at sending the email "Offer": no_mail_account. What came before it was shipped; nothing after it was.');
  });

  it("a failure on the first step says nothing else was changed", async () => {
    const s = seams(1);
    const result = await shipAll(g, s);
    expect(s.order).toEqual(["bots_changes_keep"]);
    expect(result).toEqual({ did: {}, note: "Stopped at keeping the file edits: no_mail_account. Nothing else was changed." });
  });
});

describe("Undo", () => {
  const two: ShipGroup = {
    ...g, content: [], emails: [],
    files: [
      { run_id: "r1", files: [{ path: "a.md", op: "modified", added: 1, removed: 0, state: "ok" }, { path: "b.md", op: "created", added: 3, removed: 0, state: "changed" }], other: [] },
      { run_id: "r2", files: [{ path: "c.md", op: "modified", added: 1, removed: 1, state: "ok" }], other: [] },
    ],
  };

  it("sends only the files still as the run left them, and reports conflicts with the files row opened", async () => {
    const call = vi.fn(async (_route: string, args?: Record<string, unknown>) =>
      args?.run_id === "r1" ? { ok: false, undone: [], conflicts: [{ path: "a.md" }] } : { ok: true, undone: ["c.md"], conflicts: [] });
    const result = await undoFiles(two, call);
    expect(call.mock.calls.map((c) => c[1])).toEqual([{ run_id: "r1", paths: ["a.md"] }, { run_id: "r2", paths: ["c.md"] }]);
    expect(result).toEqual({
      did: { undone: 1 }, openFiles: true,
      note: "Nothing was undone: a.md changed again since. Open the files row to see which ones are safe.",
    });
  });

  it.each([
    ["nothing_to_undo", "Those files were already put back."],
    ["bot_not_found", "bot_not_found"],
  ])("a thrown %s reads %j", async (code, note) => {
    const call = vi.fn(async () => { throw new Error(code); });
    expect((await undoFiles(two, call, { run_id: "r2", path: "c.md" })).note).toBe(note);
    expect(call).toHaveBeenCalledWith("bots_changes_undo", { run_id: "r2", paths: ["c.md"] });
  });
});
