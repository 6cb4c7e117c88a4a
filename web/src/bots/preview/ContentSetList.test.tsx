import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";

type Reply = { ok: true; data: unknown } | { ok: false; error: string };

async function mount(reply: (args: Record<string, unknown>) => Reply, sets: object[], done = false) {
  const { module, invoke } = await loadInShell(() => import("./ContentSetList"), (name, args) =>
    name === "bots_call" ? reply(args.args as Record<string, unknown>) : {});
  const props = { reload: vi.fn(), onAct: vi.fn(), onOpenBot: vi.fn(), toast: vi.fn() };
  render(<module.ContentSetList sets={sets as never} settling={new Set()} done={done} {...props} />);
  const sent = () => invoke.mock.calls.filter(([n]) => n === "bots_call").map(([, a]) => a);
  return { props, sent };
}

const post = (n: number, extra: object = {}) => ({ id: `p${n}`, number: n, status: "pending", platforms: ["LinkedIn"], copy: [`Post ${n} text`], ...extra });
const set = (extra: object = {}) => ({ id: "s1", name: "May launch", bot: { id: "ada", name: "Ada" }, posts: [post(1), post(2, { status: "approved" })], ...extra });

afterEach(() => resetPage());

describe("the content review cards", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("approving a whole set tells how many posts changed, then reloads", async () => {
    const { props, sent } = await mount(() => ({ ok: true, data: { changed: 1 } }), [set()]);
    expect(screen.getByRole("heading", { name: "Content to review" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Approve all 1" }));
    await waitFor(() => expect(props.reload).toHaveBeenCalled());
    expect(props.onAct).toHaveBeenCalled();
    expect(props.toast).toHaveBeenCalledWith("Approved 1 post.");
    expect(sent()).toEqual([{ route: "bots_content_decide", args: { set_id: "s1", action: "approve" } }]);
  });

  it.each([
    ["not_found", "Nothing left to decide there."],
    ["not available: bots_content_decide is not part of this build yet", "not available: bots_content_decide is not part of this build yet"],
  ])("a set decision failing with %j shows %j", async (error, text) => {
    const { props } = await mount(() => ({ ok: false, error }), [set()]);
    fireEvent.click(screen.getByRole("button", { name: "Hold all" }));
    await waitFor(() => expect(props.toast).toHaveBeenCalledWith(text));
    expect(props.reload).toHaveBeenCalled();
  });

  it("a set without batches shows a heading per batch value, and a batch approves alone", async () => {
    const { sent } = await mount(() => ({ ok: true, data: { changed: 1 } }), [set({ posts: [post(1, { batch: 1 }), post(2, { batch: 2, status: "held" })] })]);
    expect(screen.getByRole("heading", { name: "Batch 1" })).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Batch 2" })).toBeTruthy();
    expect(screen.getByText("Done")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Approve batch (1)" }));
    await waitFor(() => expect(sent()).toEqual([{ route: "bots_content_decide", args: { set_id: "s1", action: "approve", batch: "1" } }]));
  });

  it("editing a post of 500 characters opens 8 rows and saves the parts", async () => {
    const long = "x".repeat(500);
    const { props, sent } = await mount(() => ({ ok: true, data: {} }), [set({ posts: [post(3, { copy: [long, "second"] })] })]);
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    const first = screen.getByLabelText("Part 1") as HTMLTextAreaElement;
    expect(first.rows).toBe(8);
    fireEvent.change(screen.getByLabelText("Part 2"), { target: { value: "changed" } });
    fireEvent.click(screen.getByRole("button", { name: "Save and approve" }));
    await waitFor(() => expect(props.toast).toHaveBeenCalledWith("Saved and approved post 3."));
    expect(sent()[0]).toEqual({ route: "bots_content_decide", args: { id: "p3", action: "save_copy", copy: [long, "changed"], approve: true } });
  });

  it("a failed post decision shows its message; a failed quick check only reloads", async () => {
    const { props } = await mount(() => ({ ok: false, error: "post_not_pending" }), [set({
      checks: [{ id: "c1", letter: "A", question: "Is it 40% faster?", posts: [1], claim: "Post 1", status: "pending" }],
    })]);
    expect(document.querySelector("mark.cr-mark")?.textContent).toBe("Post 1");
    fireEvent.click(screen.getByRole("button", { name: "Approve" }));
    await waitFor(() => expect(props.toast).toHaveBeenCalledWith("post_not_pending"));
    props.toast.mockClear();
    props.reload.mockClear();
    fireEvent.click(screen.getByRole("button", { name: "Cut it" }));
    await waitFor(() => expect(props.reload).toHaveBeenCalled());
    expect(props.toast).not.toHaveBeenCalled();
  });

  it("a done set lists plainly, folded, and opens its bot's chat", async () => {
    const { props } = await mount(() => ({ ok: true, data: {} }), [set({ posts: [post(1, { status: "approved" })] })], true);
    expect(screen.queryByRole("heading", { name: "Content to review" })).toBeNull();
    expect(screen.getByText("All decided: 1 approved.")).toBeTruthy();
    expect(screen.queryByText("Post 1 text")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Show posts" }));
    expect(screen.getByText("Post 1 text")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Open chat" }));
    expect(props.onOpenBot).toHaveBeenCalledWith("ada");
  });
});
