import { forgetter, type ForgetState, NOT_FOUND, UNDO_MS } from "./memoryForget";

function rig(remove: (m: unknown) => Promise<unknown>) {
  const timers: { run: () => void; ms: number; off: boolean }[] = [];
  let states = new Map<string, ForgetState>();
  const f = forgetter({
    remove: vi.fn(remove),
    later: (run, ms) => {
      const t = { run, ms, off: false };
      timers.push(t);
      return t;
    },
    cancel: (t) => void ((t as { off: boolean }).off = true),
    changed: (s) => void (states = s),
  });
  const elapse = () => timers.filter((t) => !t.off).forEach((t) => { t.off = true; t.run(); });
  return { f, states: () => states, elapse, timers };
}

const memory = { id: 12, rule_id: "" };

describe("forgetting a memory", () => {
  it("undo within the window sends nothing and shows the memory again", async () => {
    const remove = vi.fn(async () => ({ ok: true, deleted: true }));
    const r = rig(remove);
    r.f.forget(memory);
    expect(r.states().get("12:")).toEqual({ phase: "pending" });
    expect(r.timers[0].ms).toBe(UNDO_MS);
    r.f.undo("12:");
    r.elapse();
    r.f.flush();
    await Promise.resolve();
    expect(remove).not.toHaveBeenCalled();
    expect(r.states().has("12:")).toBe(false);
  });

  it("says Forgotten only after the deletion went through", async () => {
    let answer!: (a: unknown) => void;
    const remove = vi.fn(() => new Promise<unknown>((ok) => (answer = ok)));
    const r = rig(remove);
    r.f.forget(memory);
    r.elapse();
    expect(remove).toHaveBeenCalledWith(memory);
    expect(r.states().get("12:")).toEqual({ phase: "sending" });
    answer({ ok: true, deleted: true });
    await vi.waitFor(() => expect(r.states().get("12:")).toEqual({ phase: "forgotten" }));
  });

  it("a deletion that found no such memory is not called Forgotten", async () => {
    const r = rig(async () => ({ ok: true, deleted: false }));
    r.f.forget(memory);
    r.elapse();
    await vi.waitFor(() => expect(r.states().get("12:")).toEqual({ phase: "failed", error: NOT_FOUND }));
  });

  it("a failed deletion brings the row back with its error", async () => {
    const r = rig(async () => { throw new Error("memory is locked by another app"); });
    r.f.forget(memory);
    r.elapse();
    await vi.waitFor(() => expect(r.states().get("12:")).toEqual({ phase: "failed", error: "memory is locked by another app" }));
  });

  it("closing sends every pending deletion at once, each only once", async () => {
    const remove = vi.fn(async () => ({ ok: true, deleted: true }));
    const r = rig(remove);
    r.f.forget(memory);
    r.f.forget({ id: 13, rule_id: "r" });
    r.f.flush();
    r.elapse();
    r.f.flush();
    expect(remove.mock.calls).toEqual([[memory], [{ id: 13, rule_id: "r" }]]);
  });
});
