import { fireEvent, render, screen } from "@testing-library/react";
import { delegationLine } from "./handoffModel";
import { HandoffList } from "./HandoffList";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

// One element of the bots_delegations answer, with every member the server gives.
const handoff = (d: { run_id: string; bot: { id: string; name: string } } & Record<string, unknown>) => ({
  ask: "", answer: "", status: "done", approvals: [], step: null, error: null, started_at: 1000, ended_at: 5000, ...d,
});

const message = { id: 5, role: "bot", run_id: "r1", data: { status: "done", steps: [{ name: "mcp__tavro-bots__ask_bot", status: "done" }] } };

it("two delegations, one done and one needing the user: folding leaves the one that needs the user", { timeout: LOAD_TIMEOUT_MS }, async () => {
  const call = vi.fn(async () => ({
    r1: [
      handoff({ run_id: "d1", bot: { id: "b1", name: "Scout" }, ask: "Find venues", status: "done", answer: "**Three** venues [here](https://x.io)" }),
      handoff({ run_id: "d2", bot: { id: "b2", name: "Penny" }, ask: "Check the budget", status: "working", approvals: [{ id: "a", title: "Send the sheet" }], ended_at: null }),
    ],
  }));
  render(<HandoffList message={message} bot={{ id: "ada" }} call={call} />);
  await screen.findByText("Asked 2 bots");
  expect(call).toHaveBeenCalledWith("bots_delegations", { bot_id: "ada", run_ids: ["r1"] });
  expect(screen.getByText("1 needs you, 1 done")).toBeTruthy();
  expect(screen.getByText("Scout · Three venues here")).toBeTruthy();
  fireEvent.click(screen.getByRole("button", { name: /Asked 2 bots/ }));
  expect(screen.queryByText("Scout · Three venues here")).toBeNull();
  expect(screen.getByText("Penny · Wants your OK: Send the sheet")).toBeTruthy();
});

it("four handoffs start folded to the one that needs the user, and open on a click", { timeout: LOAD_TIMEOUT_MS }, async () => {
  const done = (id: string, name: string) => handoff({ run_id: id, bot: { id, name }, ask: "Look", status: "done", answer: `${name} found it` });
  const call = vi.fn(async () => ({
    r1: [done("d1", "Scout"), done("d2", "Rex"), done("d3", "Ivy"),
      handoff({ run_id: "d4", bot: { id: "b4", name: "Penny" }, ask: "Check", status: "working", approvals: [{ id: "a", title: "Send the sheet" }], ended_at: null })],
  }));
  render(<HandoffList message={message} bot={{ id: "ada" }} call={call} />);
  await screen.findByText("Penny · Wants your OK: Send the sheet");
  expect(screen.queryByText("Scout · Scout found it")).toBeNull();
  fireEvent.click(screen.getByRole("button", { name: /Asked 4 bots/ }));
  expect(screen.getByText("Scout · Scout found it")).toBeTruthy();
});

it.each([
  [{ status: "queued" }, "Waiting to start"],
  [{ status: "working", step: { name: "read_file" } }, "Read file"],
  [{ status: "error", error: "Model down\nstack" }, "Did not finish: Model down"],
  [{ status: "waiting_limit" }, "Paused at a usage limit"],
  [{ status: "done" }, "Finished, with no written answer"],
  [{ status: "stopped" }, "Stopped before it finished"],
])("the line of %j", (d, line) => {
  expect(delegationLine(d)).toBe(line);
});
