import { fireEvent, render, screen, within } from "@testing-library/react";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { EmailDraftCard } from "./EmailDraftCard";
import { threadSlots, threadSnippet } from "./emailThread";

const me = "Ada Bot <ada@tavro.example>";
const msg = (n: number, from = `"Ana Ruiz" <ana@x.org>`) => ({ from, text: `> quoted\n\n  message ${n}  \nsecond line`, date: `May ${n}` });
const reply = (thread: object[], status?: string) =>
  ({ id: 40, role: "bot", kind: "email", data: { email: { from: me, to: ["ana@x.org"], subject: "Re: Offer", body: "Thanks", thread, status } } }) as never;

describe("the thread above a prepared reply", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each([
    [4, false, ["m0", "m1", "m2", "m3"]],
    [5, false, ["m0", "2 earlier", "m3", "m4"]],
    [6, false, ["m0", "3 earlier", "m4", "m5"]],
    [6, true, ["m0", "m1", "m2", "m3", "m4", "m5"]],
  ])("%i messages, all asked for: %s", (count, all, shape) => {
    expect(threadSlots(count, all).map((s) => (s.kind === "earlier" ? `${s.count} earlier` : `m${s.index}`))).toEqual(shape);
  });

  it("snippets drop quoted and blank lines and keep 240 characters", () => {
    expect(threadSnippet("> On May 2 Ana wrote:\n\n  Sure,  \n> > old\nsee you")).toBe("Sure, see you");
    expect(threadSnippet("x".repeat(300))).toHaveLength(240);
  });

  it("a reply thread of six messages shows the first, 3 earlier messages and the last two, and names the user You", () => {
    render(<EmailDraftCard message={reply([msg(1), msg(2, me), msg(3), msg(4), msg(5, "ADA@tavro.example"), msg(6)])} botName="Ada" onEmail={vi.fn()} />);
    const list = screen.getByRole("list");
    const items = within(list).getAllByRole("listitem");
    expect(items.map((li) => li.querySelector("b")?.textContent ?? li.textContent)).toEqual(["Ana Ruiz", "3 earlier messages", "You", "Ana Ruiz"]);
    expect(items[3].querySelector(".em-msg-text")!.textContent).toContain("message 6");
    expect(items[0].querySelector(".em-thread-meta")!.textContent).toBe("message 1 second line");
    fireEvent.click(within(list).getByRole("button", { name: "3 earlier messages" }));
    expect(within(list).getAllByRole("listitem")).toHaveLength(6);
    expect(screen.getByText("Your reply")).toBeTruthy();
  });

  it("a handled reply starts folded with the last sender and date", () => {
    render(<EmailDraftCard message={reply([msg(1), msg(2, me)], "sent")} botName="Ada" onEmail={vi.fn()} />);
    const head = screen.getByRole("button", { name: /^Thread/ });
    expect(head.getAttribute("aria-expanded")).toBe("false");
    expect(head.textContent).toBe("Thread 2You, May 2");
    expect(screen.getByText("Reply", { selector: "p" })).toBeTruthy();
  });
});
