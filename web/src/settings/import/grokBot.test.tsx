import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { fakeRoutes, heldAnswer, type RouteTable } from "../../testing/botRoutes";
import { modelView } from "../ai/aiFixtures";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { AgentList } from "./AgentList";
import { GrokAgentsPaste, READ_DELAY_MS } from "./GrokAgentsPaste";
import { ImportBotsPage } from "./ImportBotsPage";
import { agentsPreview, alreadyHere, foundItem, importResult, made, NO_AGENTS, planPreview, planRoutine, refusedAgents, routineMade } from "./importFixtures";

const agent = (i: number, extra: Record<string, unknown> = {}) => ({ id: `a${i}`, name: `Agent ${i}`, role: `Role ${i}`, ...extra });
// An agent of a pasted reply, as the server reads it.
const pasted = (i: number, extra: Record<string, unknown> = {}) => foundItem({ ...agent(i, extra), id: `agent:agent-${i}`, origin: "Grok Bot" });
const REPLY = "```json {agents: [...]} ```";

describe("the agent list", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("folds eleven ticked agents into eight chips and one more", () => {
    const agents = Array.from({ length: 11 }, (_, i) => agent(i));
    render(<AgentList label="Grok Bot agents" agents={agents} ticked={agents.map((a) => a.id)} toggle={() => {}} />);
    const group = screen.getByRole("group", { name: "Grok Bot agents" });
    expect(group.querySelector("span")?.textContent).toBe("11 bots ready to come in");
    expect(within(group).getAllByText(/^✓ /)).toHaveLength(8);
    fireEvent.click(within(group).getByRole("button", { name: "and 3 more" }));
    expect(within(group).getAllByRole("checkbox")).toHaveLength(11);
    expect(within(group).getByRole("button", { name: "Done" })).toBeTruthy();
  });

  it.each([
    [[agent(1), agent(2), agent(3, { exists: true })], ["a1"], "1 of 2 bots ready to come in"],
    [[agent(1), agent(2, { exists: true })], ["a1"], "1 bot ready to come in"],
    [[agent(1, { exists: true }), agent(2, { exists: true })], [], "2 bots already in Tavro"],
  ])("heads %j ticked %j as %s", (agents, ticked, head) => {
    render(<AgentList label="list" agents={agents} ticked={ticked} toggle={() => {}} />);
    expect(screen.getByRole("group").querySelector("span")?.textContent).toBe(head);
  });

  it("never ticks an agent already here and shows its tags", () => {
    render(<AgentList label="list" agents={[agent(1, { exists: true, memory: 2, routines: 1, secrets: 1, preview: "Hi", chars: 9 })]}
      ticked={["a1"]} toggle={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Review" }));
    const box = screen.getByRole("checkbox") as HTMLInputElement;
    expect([box.checked, box.disabled]).toEqual([false, true]);
    for (const tag of ["already in Tavro", "1 secret removed", "2 memory notes", "1 routine, off"]) expect(screen.getByText(tag)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Preview" }));
    expect(screen.getByText("Hi…")).toBeTruthy();
  });
});

describe("the Grok Bot agents paste", { timeout: LOAD_TIMEOUT_MS }, () => {
  afterEach(() => vi.useRealTimers());
  const reply = () => screen.getByRole("textbox", { name: "Grok Bot's reply" });

  it("reads the reply once typing stops and drops an older answer that arrives late", async () => {
    vi.useFakeTimers();
    const late = heldAnswer<unknown>();
    const previews: string[] = [];
    const call = fakeRoutes({
      bots_importfrom_agents_request: () => ({ text: "Send me your agents" }),
      bots_importfrom_agents_preview: ({ text }) => {
        previews.push(text);
        return previews.length === 1 ? late.promise : agentsPreview([pasted(1), pasted(2, { exists: true })], { missing: ["Ghost"] });
      },
    });
    render(<GrokAgentsPaste call={call} demo={false} />);
    await act(async () => {});
    expect(screen.getByText("Send me your agents")).toBeTruthy();
    fireEvent.change(reply(), { target: { value: "  123456789 " } });
    await act(() => vi.advanceTimersByTimeAsync(READ_DELAY_MS));
    expect(previews).toEqual([]);
    fireEvent.change(reply(), { target: { value: "first reply" } });
    await act(() => vi.advanceTimersByTimeAsync(READ_DELAY_MS));
    fireEvent.change(reply(), { target: { value: "second rep" } });
    await act(() => vi.advanceTimersByTimeAsync(READ_DELAY_MS - 1));
    fireEvent.change(reply(), { target: { value: "second reply" } });
    expect(screen.getByText("Reading the reply…")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(READ_DELAY_MS));
    expect(previews).toEqual(["first reply", "second reply"]);
    expect(screen.getByRole("group", { name: "Grok Bot agents" }).querySelector("span")?.textContent).toBe("1 bot ready to come in");
    await act(async () => late.release(agentsPreview([pasted(9)])));
    expect(screen.queryByText("Agent 9")).toBeNull();
    expect(screen.getByText("Not in this reply: Ghost. Ask Grok Bot to continue, then paste the rest here after you add these.")).toBeTruthy();
  });

  it("adds the ticked agents, reports the skips and empties the reply", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const call = fakeRoutes({
      bots_importfrom_agents_request: () => ({ text: "m" }),
      bots_importfrom_agents_preview: () => agentsPreview([pasted(1, { routines: 2 }), pasted(2), pasted(3, { exists: true })]),
      bots_importfrom_agents_apply: () => importResult({
        created: made("Agent 1"), skipped: [alreadyHere("Agent 2", "agent:agent-2")],
        routines: [routineMade("r1", "Morning", "Every day at 08:00"), routineMade("r2", "Evening", "Every day at 18:00")],
      }),
    });
    render(<GrokAgentsPaste call={call} demo={false} />);
    fireEvent.change(reply(), { target: { value: REPLY } });
    await act(() => vi.advanceTimersByTimeAsync(READ_DELAY_MS));
    expect(await screen.findByText("Routines come over switched off. You turn each one on when you are ready.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add 2 bots to Tavro" }));
    expect((await screen.findByRole("status")).textContent).toBe("Added 1 bot. Skipped Agent 2, already in Tavro. 2 routines saved switched off.");
    expect(call).toHaveBeenCalledWith("bots_importfrom_agents_apply", { text: REPLY, ids: ["agent:agent-1", "agent:agent-2"] });
    expect((reply() as HTMLTextAreaElement).value).toBe("");
  });

  it.each([
    ["a preview that is not ok", { bots_importfrom_agents_preview: () => refusedAgents() }, NO_AGENTS],
    ["a failed preview", { bots_importfrom_agents_preview: () => { throw new Error(""); } }, "Could not read that."],
    ["a failed apply", {
      bots_importfrom_agents_preview: () => agentsPreview([pasted(1)]),
      bots_importfrom_agents_apply: () => { throw new Error("bots folder is full"); },
    }, "bots folder is full"],
  ])("shows %s in the warning style", async (_case, table: RouteTable, text) => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    render(<GrokAgentsPaste call={fakeRoutes(table)} demo={false} />);
    fireEvent.change(reply(), { target: { value: REPLY } });
    await act(() => vi.advanceTimersByTimeAsync(READ_DELAY_MS));
    const add = screen.queryByRole("button", { name: /^Add / });
    if (add) fireEvent.click(add);
    await waitFor(() => expect(screen.getByText(text).className).toBe("imp-warn"));
  });

  it("tells a host that adds the agents itself what is ticked, and offers no add button", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const plans: unknown[] = [];
    const call = fakeRoutes({ bots_importfrom_agents_preview: () => agentsPreview([pasted(1), pasted(2), pasted(3, { exists: true })]) });
    render(<GrokAgentsPaste call={call} demo={false} onPlan={(plan) => plans.push(plan)} />);
    fireEvent.change(reply(), { target: { value: REPLY } });
    expect(plans.at(-1)).toEqual({ text: REPLY, ids: [], reading: true, count: 0 });
    await act(() => vi.advanceTimersByTimeAsync(READ_DELAY_MS));
    await waitFor(() => expect(plans.at(-1)).toEqual({ text: REPLY, ids: ["agent:agent-1", "agent:agent-2"], reading: false, count: 2 }));
    expect(screen.queryByRole("button", { name: /^Add / })).toBeNull();
  });

  it("selects the message for copying by hand when the clipboard refuses, and offers a sample reply in the demo", async () => {
    render(<GrokAgentsPaste call={fakeRoutes({ bots_importfrom_agents_request: () => ({ text: "Send me your agents" }) })} demo copy={async () => false} />);
    const copy = screen.getByRole("button", { name: "Copy" }) as HTMLButtonElement;
    expect(copy.disabled).toBe(true);
    await waitFor(() => expect(copy.disabled).toBe(false));
    fireEvent.click(copy);
    expect(await screen.findByText("Your browser blocked copying. The message is selected, so press Command+C.")).toBeTruthy();
    expect(window.getSelection()?.toString()).toBe("Send me your agents");
    fireEvent.click(screen.getByRole("button", { name: "Demo: use a sample reply with 12 agents" }));
    expect((reply() as HTMLTextAreaElement).value).toContain('"tavro_import": 2');
  });
});

describe("the Grok Bot source", { timeout: LOAD_TIMEOUT_MS }, () => {
  const page = (table: RouteTable, open = vi.fn(async () => {}), copy = vi.fn(async () => true)) => {
    const call = fakeRoutes({ bots_model_get: () => modelView(), bots_importfrom_agents_request: () => ({ text: "m" }), ...table });
    render(<ImportBotsPage call={call} open={open} copy={copy} />);
    return { call, open, copy };
  };
  const status = () => screen.getByRole("status").textContent;
  const LONG = "N".repeat(38);

  it("scans the app's agents, adds the ticked ones and scans again", async () => {
    let added = false;
    const { call } = page({
      bots_import_scan: () => ({ agents: [agent(1, { thin: true, exists: added }), agent(2, { exists: true }), agent(3, { exists: added })] }),
      bots_import_run: () => {
        added = true;
        return importResult({ created: made("Agent 1", "Agent 3") });
      },
    });
    fireEvent.click(await screen.findByRole("button", { name: "Choose Import from Grok Bot" }));
    expect(await screen.findByText("Short")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add 2 to Tavro" }));
    await waitFor(() => expect(status()).toBe("Added 2 bots."));
    expect(call).toHaveBeenCalledWith("bots_import_run", { source: "grok_bot", ids: ["a1", "a3"] });
    await waitFor(() => expect(screen.queryByRole("button", { name: /^Add \d+ to Tavro/ })).toBeNull());
  });

  it("says when the scan failed or found nothing", async () => {
    page({ bots_import_scan: () => ({ agents: [] }) });
    fireEvent.click(await screen.findByRole("button", { name: "Choose Import from Grok Bot" }));
    expect(await screen.findByText("No bots found. Open the Grok Bot app once, then try again.")).toBeTruthy();
  });

  it("gets one agent's full setup with the built-in request, its page in Grok Bot and a name cut to 40 characters", async () => {
    const { call, open, copy } = page({
      bots_import_scan: () => ({ agents: [agent(1, { name: LONG, role: "Closes deals", grok_id: "x/1" })] }),
      bots_import_full_request: () => ({ text: "" }),
      bots_import_full_preview: () => planPreview({ skills: [{ name: "s", what: "" }], memory: ["m"], routines: [planRoutine("Friday recap", "Fridays at 5")] }),
      bots_import_full_apply: () => importResult({ created: made(`${LONG} f`), rules: 1, routines: [routineMade("j1", "Friday recap", "Fridays at 5")] }),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Choose Import from Grok Bot" }));
    fireEvent.click(await screen.findByRole("button", { name: "Get full setup" }));
    const panel = await screen.findByRole("region", { name: `Get ${LONG}'s full setup` });
    expect(copy).toHaveBeenCalledWith(expect.stringMatching(/^Write out your complete setup/));
    expect(open).toHaveBeenCalledWith(expect.stringMatching(/\/bot\/agent\/x%2F1$/));
    fireEvent.change(within(panel).getByPlaceholderText("Paste the reply from Grok Bot"), { target: { value: "the full setup" } });
    fireEvent.click(within(panel).getByRole("button", { name: "Review what it contains" }));
    expect(await within(panel).findByText("Found 1 skill, 1 memory line and 1 routine.")).toBeTruthy();
    expect(within(panel).getByText("Routine: Friday recap (Fridays at 5). Saved switched off. You turn it on after you have checked it.")).toBeTruthy();
    fireEvent.click(within(panel).getByRole("button", { name: "Confirm and add to Tavro" }));
    await waitFor(() => expect(status()).toBe(`Added ${LONG} f. 1 memory line saved.`));
    expect(call).toHaveBeenCalledWith("bots_import_full_apply", { name: `${LONG} f`, role: "Closes deals", text: "the full setup" });
    expect(screen.queryByRole("region", { name: `Get ${LONG}'s full setup` })).toBeNull();
    expect(screen.getByRole("button", { name: "Turn on" })).toBeTruthy();
  });

  it("closes the full setup saying so when the bot is already there, and keeps it open when the call fails", async () => {
    const answers = [() => importResult({ skipped: [{ name: "Agent 1 full", reason: "already_in_tavro" }] }), () => { throw new Error(""); }];
    page({
      bots_import_scan: () => ({ agents: [agent(1)] }),
      bots_import_full_request: () => { throw new Error("later"); },
      bots_import_full_preview: () => planPreview({ instructions: "0123456789" }, { structured: false }),
      bots_import_full_apply: () => answers.shift()!(),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Choose Import from Grok Bot" }));
    const review = async () => {
      fireEvent.click(await screen.findByRole("button", { name: "Get full setup" }));
      fireEvent.change(await screen.findByPlaceholderText("Paste the reply from Grok Bot"), { target: { value: "0123456789" } });
      fireEvent.click(screen.getByRole("button", { name: "Review what it contains" }));
      expect(await screen.findByText("Added as instructions only.")).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: "Confirm and add to Tavro" }));
    };
    await review();
    await waitFor(() => expect(status()).toBe("A bot with that name is already in Tavro."));
    expect(screen.queryByText("Added as instructions only.")).toBeNull();
    await review();
    await waitFor(() => expect(status()).toBe("Could not add it."));
    expect(screen.getByText("Added as instructions only.")).toBeTruthy();
  });
});
