import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { ApprovalsScreen } from "./ApprovalsScreen";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

const item = (id: string, extra: object = {}) => ({
  id, bot: { id: "ada", name: "Ada" }, kind: "approval", created_at: Date.now(), group: "today", count: 1, stale: false,
  card: { title: "Write plan.md", why: "Ada wants to write the file plan.md.", tool: "write_file", command: "# Plan" }, ...extra,
});
const answer = (items: object[]) => ({ items, content: { sets: [] } });

function mount(over: Partial<Parameters<typeof ApprovalsScreen>[0]> = {}) {
  const props = {
    answer: answer([item("a1")]), call: vi.fn(async () => ({ ok: true, run: { id: "r1" } })), reload: vi.fn(),
    openBot: vi.fn(), toast: vi.fn(), follow: vi.fn(), ...over,
  };
  return { props, view: render(<ApprovalsScreen {...props} />) };
}

describe("the approvals screen", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("ten stale items and nothing else show the empty state and the folded stale section", () => {
    mount({ answer: answer(Array.from({ length: 10 }, (_, i) => item(`s${i}`, { stale: true }))) });
    expect(screen.getByText("Nothing is waiting for you.")).toBeTruthy();
    expect(screen.getByText("When a bot needs your OK to send, post or change something, it shows up here.")).toBeTruthy();
    expect(screen.getByText("Probably no longer needed (10)")).toBeTruthy();
  });

  it("allowing once follows the run, shows the done text and reloads", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { props } = mount();
    expect(screen.getByText("1 waiting for you, newest first.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Allow once" }));
    await screen.findByText("Allowed. Ada is carrying on.");
    expect(props.call).toHaveBeenCalledWith("bots_approval", { id: "a1", decision: "once" });
    expect(props.follow).toHaveBeenCalledWith("r1", "ada");
    await act(async () => void vi.advanceTimersByTime(900));
    expect(props.reload).toHaveBeenCalled();
    vi.useRealTimers();
  });

  it("a card decided elsewhere says so and keeps its buttons", async () => {
    const { props } = mount({ call: vi.fn(async () => { throw new Error("approval_not_pending"); }) });
    fireEvent.click(screen.getByRole("button", { name: "Not now" }));
    await screen.findByRole("alert");
    expect(props.toast).toHaveBeenCalledWith("That one was already handled.");
    expect(screen.getByRole("alert").textContent).toBe("That one was already handled.");
    expect((screen.getByRole("button", { name: "Not now" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("a long command says how much it shows and loads the rest on asking", async () => {
    const start = "a".repeat(4000);
    const whole = `${start}the rest of it`;
    const call = vi.fn(async (route: string) => (route === "bots_approval_command" ? { command: whole } : { ok: true, run: { id: "r1" } }));
    mount({ answer: answer([item("a1", { card: { title: "Write long.md", tool: "write_file", command: start, command_chars: whole.length } })]), call });
    expect(screen.getByText("Shows the first 4,000 of 4,014 characters.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Show all of it" }));
    await waitFor(() => expect(document.querySelector(".ap-command")?.textContent).toBe(whole));
    expect(call).toHaveBeenCalledWith("bots_approval_command", { id: "a1" });
    expect(screen.queryByText(/Shows the first/)).toBeNull();
  });

  it("a failed request for edits keeps what the user typed", async () => {
    const email = { draft: false, to: ["sam@x.io"], subject: "Monday", text: "Hi Sam" };
    const { props } = mount({
      answer: answer([item("e1", { card: { title: "Send an email", email } })]),
      call: vi.fn(async () => { throw new Error("zelko not running"); }),
    });
    expect(screen.getByText("sam@x.io")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Request edits" }));
    const field = screen.getByPlaceholderText(/What should Ada change\?/);
    fireEvent.change(field, { target: { value: "  Shorter, please  " } });
    fireEvent.keyDown(field, { key: "Enter", ctrlKey: true });
    await screen.findByRole("alert");
    expect(props.call).toHaveBeenCalledWith("bots_approval", { id: "e1", decision: "edit", answer: "Shorter, please" });
    expect((screen.getByPlaceholderText(/What should Ada change\?/) as HTMLTextAreaElement).value).toBe("  Shorter, please  ");
  });

  it("a question with several answers sends them in the order chosen", async () => {
    const { props } = mount({
      answer: answer([item("q1", { kind: "choice", card: { question: "Which days?", mode: "multi", options: ["Mon", "Tue", "Wed"] } })]),
    });
    const send = screen.getByRole("button", { name: "Send" }) as HTMLButtonElement;
    expect(send.disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Wed" }));
    fireEvent.click(screen.getByRole("button", { name: "Mon" }));
    fireEvent.click(send);
    await screen.findByText("Answered. Ada is on it.");
    expect(props.call).toHaveBeenCalledWith("bots_approval", { id: "q1", answer: ["Wed", "Mon"] });
  });

  it("cheers when the user cleared the last card, not when it went away by itself", async () => {
    const { view, props } = mount();
    view.rerender(<ApprovalsScreen {...props} answer={answer([])} />);
    expect(screen.queryByText("All clear. Your bots are unblocked.")).toBeNull();
    view.rerender(<ApprovalsScreen {...props} answer={answer([item("a2")])} />);
    fireEvent.click(screen.getByRole("button", { name: "Allow once" }));
    await screen.findByText("Allowed. Ada is carrying on.");
    view.rerender(<ApprovalsScreen {...props} answer={answer([])} />);
    await waitFor(() => expect(screen.getAllByText("All clear. Your bots are unblocked.").length).toBeGreaterThan(0));
  });
});
