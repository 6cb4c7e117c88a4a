import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../api/apiObject", () => import("../testing/proxyApi"));
const { method, resetMethods } = await import("../testing/proxyApi");
const { ClassicSettings } = await import("./ClassicSettings");
const { serverDownAnswer } = await import("../testing/serverDown");
const { dictationStatus, linkedinStatus, websiteSite, websiteStatus } = await import("../testing/sourceStatus");
const { rootsAnswer } = await import("../testing/fileAnswers");

// The status reads that no check here looks at answer as with our server down.
const DOWN_BY_DEFAULT = {
  murmioStatus: "murmio_status", notionStatus: "notion_status", ollamaGetHost: "ollama_get_host", reembedStatus: "reembed_status",
  multiDeviceStatus: "multidevice_status", websiteStatus: "website_status", dictationStatus: "dictation_status",
  linkedinStatus: "linkedin_status", localModelsStatus: "local_models_status", cloudSyncStatus: "cloud_sync_status",
};
// The agents list the program answers while none is given (every open reads it).
beforeEach(() => {
  resetMethods();
  method("listAgents").mockResolvedValue({ agents: [] });
  method("roots").mockResolvedValue(rootsAnswer("/home/ann"));
  for (const [name, command] of Object.entries(DOWN_BY_DEFAULT)) method(name).mockImplementation(async () => serverDownAnswer(command));
  // Every other scope operation fails alike while our server is down.
  method("memoryScope").mockImplementation(async (op: string) =>
    (op === "get" ? serverDownAnswer("memory_scope") : { error: "Tavro's engine is still starting. Try again in a moment.", ok: false }));
});
afterEach(cleanup);

function open(over: Partial<Parameters<typeof ClassicSettings>[0]> = {}) {
  const props = {
    onClose: vi.fn(), theme: "light" as const, setTheme: vi.fn(), aiMode: "local" as const, setAiMode: vi.fn(),
    tab: "general", setTab: vi.fn(), replayOnboarding: vi.fn(), ...over,
  };
  return { props, ...render(<ClassicSettings {...props} />) };
}
// Lets the sections finish their first reads, so their answers land inside the test.
const settle = () => act(async () => {});
const tabNames = () => within(screen.getByRole("navigation", { name: "Settings tabs" })).queryAllByRole("button")
  .map((b) => b.textContent).filter((t) => t !== "Close");

describe("the classic settings frame", { timeout: 20_000 }, () => {
  it.each([
    ["a subset without the current tab", ["general", "agents", "automations", "access"], "account",
      ["General", "Agents", "Automations", "AI access"], "general"],
    ["no known key", ["about"], "account", [], "general"],
    ["a subset starting later", ["automations", "access"], "general", ["Automations", "AI access"], "automations"],
  ])("with %s shows those tabs and moves to the first", async (_case, onlyTabs, tab, shown, moved) => {
    const { props } = open({ onlyTabs, tab, inline: true });
    await settle();
    expect(tabNames()).toEqual(shown);
    expect(props.setTab).toHaveBeenCalledWith(moved);
  });

  it("shows every tab in order and leaves a shown tab alone", async () => {
    const { props } = open({ tab: "cloudsync" });
    await settle();
    expect(tabNames()).toEqual(["General", "Account", "Agents", "Automations", "AI access", "Cloud sync"]);
    expect(props.setTab).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Agents" }));
    expect(props.setTab).toHaveBeenCalledWith("agents");
  });

  it("closes from the darkened layer and its buttons, never from a click inside the card", async () => {
    const { props, container } = open();
    await settle();
    fireEvent.mouseDown(screen.getByRole("dialog", { name: "Settings" }));
    fireEvent.mouseDown(screen.getByText("Choose where Tavro's AI runs. You can switch any time."));
    expect(props.onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(container.querySelector(".cl-layer")!);
    fireEvent.click(screen.getByRole("button", { name: "Close settings" }));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(props.onClose).toHaveBeenCalledTimes(3);
  });

  it("inline, draws no layer, heading or close buttons", async () => {
    const { container } = open({ inline: true });
    await settle();
    expect(container.querySelector(".overlay")).toBeNull();
    expect(screen.queryByRole("heading", { name: "Settings" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Close settings" })).toBeNull();
  });

  it("announces re-indexing only when another AI mode is picked", async () => {
    const { props } = open({ aiMode: "local" });
    await settle();
    const notice = () => screen.queryByText(/Re-indexing your notes for the new mode/);
    fireEvent.click(screen.getByText("Private · on your device"));
    expect(props.setAiMode).toHaveBeenLastCalledWith("local");
    expect(notice()).toBeNull();
    fireEvent.click(screen.getByText("Bring your own key"));
    expect(props.setAiMode).toHaveBeenLastCalledWith("cloud");
    expect(notice()).toBeTruthy();
  });

  it("never shows the macOS file access section elsewhere", async () => {
    open();
    await settle();
    expect(screen.queryByText("File access (macOS)")).toBeNull();
    expect(method("fdaStatus")).not.toHaveBeenCalled();
  });
});

const TAGGER = { id: "tagger", name: "Tagger", desc: "Adds tags", on: false, editsFiles: true, last: "", rules: [
  { id: "a", text: "A", builtin: true }, { id: "b", text: "B", builtin: true, enabled: false }, { id: "c", text: "C" }] };
const DIGEST = { id: "digest", desc: "Sums up", enabled: true, supportsRules: true };
const QUIET = { id: "quiet", name: "Quiet", on: true };

async function agentsTab(answer: unknown = { agents: [TAGGER, DIGEST, QUIET] }) {
  // Every agent command answers the whole list as an object.
  method("listAgents").mockResolvedValue(answer);
  open({ tab: "agents" });
  await waitFor(() => expect(method("listAgents")).toHaveBeenCalledTimes(1));
}
const card = (name: string) => screen.getByText(name, { selector: "strong" }).closest(".ag-card") as HTMLElement;

describe("the agents tab", { timeout: 20_000 }, () => {
  it("asks before turning on the agent that edits files, and turns others off at once", async () => {
    await agentsTab();
    method("setAgent").mockResolvedValue({ agents: [TAGGER, DIGEST, QUIET] });
    const tagger = within(await waitFor(() => card("Tagger")));
    fireEvent.click(tagger.getByRole("switch", { name: "Tagger" }));
    expect(tagger.getByText("This is the only agent that edits your files (it adds tags to new notes). Turn it on?")).toBeTruthy();
    fireEvent.click(tagger.getByRole("button", { name: "Not now" }));
    expect(method("setAgent")).not.toHaveBeenCalled();
    fireEvent.click(tagger.getByRole("switch", { name: "Tagger" }));
    fireEvent.click(tagger.getByRole("button", { name: "Turn on" }));
    fireEvent.click(within(card("Quiet")).getByRole("switch", { name: "Quiet" }));
    await waitFor(() => expect(method("setAgent").mock.calls).toEqual([["tagger", true], ["quiet", false]]));
  });

  it("keeps the list and the switch as they were when a change answers an error", async () => {
    await agentsTab({ agents: [TAGGER, QUIET] });
    method("setAgent").mockResolvedValue({ error: "background task failed: agents.json could not be written", unavailable: true });
    const quiet = await waitFor(() => within(card("Quiet")).getByRole("switch", { name: "Quiet" }));
    fireEvent.click(quiet);
    await waitFor(() => expect(method("setAgent")).toHaveBeenCalled());
    await act(async () => {});
    expect(quiet.getAttribute("aria-checked")).toBe("true");
    expect(screen.getByText("Tagger", { selector: "strong" })).toBeTruthy();
  });

  it("adds a rule after the user's own ones and shows the list the command answers", async () => {
    await agentsTab();
    method("setAgentRules").mockResolvedValue({ agents: [{ ...TAGGER, rules: [...TAGGER.rules, { id: "d", text: "Tag invoices" }] }] });
    const tagger = within(await waitFor(() => card("Tagger")));
    fireEvent.click(tagger.getByRole("button", { name: "Rules · 3" }));
    const field = tagger.getByRole("textbox", { name: "New rule" });
    fireEvent.change(field, { target: { value: "   " } });
    fireEvent.keyDown(field, { key: "Enter" });
    fireEvent.change(field, { target: { value: "  Tag invoices " } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(screen.getByText("Tag invoices")).toBeTruthy());
    expect(method("setAgentRules").mock.calls).toEqual([["tagger", ["C", "Tag invoices"]]]);
    expect(screen.queryByText("Quiet", { selector: "strong" })).toBeNull();
  });

  it("offers rules only to agents that take them, and names the agent and its last run", async () => {
    await agentsTab();
    const digest = within(await waitFor(() => card("Agent")));
    expect(digest.getByText("-", { selector: "code" })).toBeTruthy();
    fireEvent.click(digest.getByRole("button", { name: "Rules" }));
    expect(digest.getByText("No rules yet. Add one below to guide this agent.")).toBeTruthy();
    expect(within(card("Quiet")).queryByRole("button", { name: /Rules/ })).toBeNull();
  });

  it("switches a rule and deletes only the user's own", async () => {
    await agentsTab({ agents: [TAGGER] });
    for (const change of ["setAgentRuleEnabled", "deleteAgentRule"]) method(change).mockResolvedValue({ agents: [TAGGER] });
    const tagger = within(await waitFor(() => card("Tagger")));
    fireEvent.click(tagger.getByRole("button", { name: "Rules · 3" }));
    fireEvent.click(tagger.getByRole("switch", { name: "Switch this rule on" }));
    expect(tagger.getAllByRole("button", { name: "Delete this rule" })).toHaveLength(1);
    fireEvent.click(tagger.getByRole("button", { name: "Delete this rule" }));
    await waitFor(() => expect(method("deleteAgentRule").mock.calls).toEqual([["tagger", "c"]]));
    expect(method("setAgentRuleEnabled").mock.calls).toEqual([["tagger", "b", true]]);
  });

  it("shows why no agent runs when agents.json cannot be read, with every agent off, and clears it once readable", async () => {
    const error = "agents.json is not valid JSON, so no background agent runs. Fix the file or remove it to start again from the defaults.";
    await agentsTab({ agents: [{ ...QUIET, on: false, enabled: false }], error });
    expect((await screen.findByRole("alert")).textContent).toBe(error);
    expect(within(card("Quiet")).getByRole("switch", { name: "Quiet" }).getAttribute("aria-checked")).toBe("false");
    method("setAgent").mockResolvedValue({ agents: [QUIET] });
    fireEvent.click(within(card("Quiet")).getByRole("switch", { name: "Quiet" }));
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });

  it.each([
    ["a failed body", { unavailable: true, error: "background task failed: store unreadable" }],
    ["a failed call", new Error("down")],
  ])("shows its empty text when the list cannot be read (%s)", async (_case, answer) => {
    if (answer instanceof Error) method("listAgents").mockRejectedValue(answer);
    else method("listAgents").mockResolvedValue(answer);
    open({ tab: "agents" });
    expect(await screen.findByText("No agents to show.")).toBeTruthy();
  });
});

const OFFLINE = { ok: false, error: "brain_offline" };
const TWO_SITES = websiteStatus([websiteSite("https://a.example/"), websiteSite("https://b.example/")], { cadenceDays: 30 });
// What the memory build's status route answers, and the program's answer while our server is down.
const buildStatus = (phase: string, done = 0, total = 0) => ({
  approvalMode: "ask", status: { added: 0, currentFile: null, done, engineWait: null, error: null, phase, snoozedUntil: null, total },
});
const BUILD = buildStatus("idle");
const ENGINE_DOWN = {
  error: "Tavro's memory engine is not running, so the memory build was not changed. Try again in a moment.",
  ok: false, status: { phase: "idle" }, unavailable: true,
};
const NOT_RUNNING = "Tavro's engine is not running right now, so this was not changed. Try again in a moment.";

async function automationsTab(answers: Record<string, unknown> = {}) {
  method("memoriesBuildControl").mockImplementation(async (op: string) => answers[op] ?? BUILD);
  method("dictationStatus").mockResolvedValue(dictationStatus());
  method("websiteStatus").mockResolvedValue(TWO_SITES);
  method("linkedinStatus").mockResolvedValue(linkedinStatus());
  open({ tab: "automations" });
  await screen.findByText(/Everything Tavro does in the background/);
}
const automation = (name: string) => within(screen.getByRole("group", { name }));

describe("the automations tab", { timeout: 20_000 }, () => {
  it.each([
    ["Dictation", "Import dictations automatically", "dictationSetAuto", [true], NOT_RUNNING],
    ["Website re-scan", "Re-scan your sites automatically", "websiteSetAuto", [true], NOT_RUNNING],
    ["New files", "Read new files without asking", "memoriesBuildControl", ["mode_auto"], `This was not changed: ${ENGINE_DOWN.error}`],
  ])("puts the %s switch back to off and says why when the change fails", async (name, label, command, sent, why) => {
    await automationsTab({ mode_auto: ENGINE_DOWN });
    if (command !== "memoriesBuildControl") method(command).mockResolvedValue(OFFLINE);
    fireEvent.click(automation(name).getByRole("switch", { name: label }));
    expect((await automation(name).findByRole("alert")).textContent).toBe(why);
    expect(automation(name).getByRole("switch").getAttribute("aria-checked")).toBe("false");
    expect(method(command)).toHaveBeenCalledWith(...sent);
  });

  it("keeps a switch on that the program confirms", async () => {
    await automationsTab();
    method("dictationSetAuto").mockResolvedValue({ ok: true, auto: true });
    fireEvent.click(automation("Dictation").getByRole("switch", { name: "Import dictations automatically" }));
    await waitFor(() => expect(automation("Dictation").getByRole("switch").getAttribute("aria-checked")).toBe("true"));
    expect(automation("Dictation").queryByRole("alert")).toBeNull();
  });

  it("commits a cadence when the field is left, rounded, and shows what the program answers", async () => {
    await automationsTab();
    method("linkedinSetCadence").mockResolvedValue({ ok: true, cadenceDays: 14 });
    // The card's status answer sets the field: type only once it has arrived.
    await waitFor(() => expect(method("linkedinStatus")).toHaveBeenCalled());
    await act(async () => {});
    const field = automation("LinkedIn").getByRole("spinbutton", { name: "LinkedIn cadence in days" }) as HTMLInputElement;
    expect(field.value).toBe("7");
    fireEvent.change(field, { target: { value: "13.6" } });
    expect(method("linkedinSetCadence")).not.toHaveBeenCalled();
    fireEvent.blur(field);
    await waitFor(() => expect(field.value).toBe("14"));
    expect(method("linkedinSetCadence").mock.calls).toEqual([[14]]);
    expect(screen.getByText("Imports your own LinkedIn posts every 14 days.")).toBeTruthy();
  });

  it("sends the typed website cadence beyond the field's stepper bound", async () => {
    await automationsTab();
    method("websiteStatus").mockResolvedValue({ ...TWO_SITES, auto: true });
    method("websiteSetCadence").mockImplementation(async (days: number) => ({ ok: true, cadenceDays: days }));
    // The card's status answer sets the field: type only once it has arrived.
    await waitFor(() => expect(method("websiteStatus")).toHaveBeenCalled());
    await act(async () => {});
    const field = automation("Website re-scan").getByRole("spinbutton");
    fireEvent.change(field, { target: { value: "500" } });
    fireEvent.keyDown(field, { key: "Enter" });
    fireEvent.blur(field);
    await waitFor(() => expect(method("websiteSetCadence").mock.calls).toEqual([[500]]));
  });

  it("pauses the build and shows the status the pause answers", async () => {
    await automationsTab({ status: buildStatus("running", 3, 9), pause: buildStatus("paused", 3, 9) });
    expect(automation("Memory build").getByText("3 of 9 files")).toBeTruthy();
    fireEvent.click(automation("Memory build").getByRole("button", { name: "Pause" }));
    expect(await automation("Memory build").findByRole("button", { name: "Resume" })).toBeTruthy();
    expect(method("memoriesBuildControl").mock.calls.map(([op]) => op)).toEqual(["status", "pause"]);
    expect(automation("Memory build").queryByRole("alert")).toBeNull();
  });

  it("says why a pause did not go through and reads the build again, not the stand-in status", async () => {
    await automationsTab({ status: buildStatus("running", 3, 9), pause: ENGINE_DOWN });
    fireEvent.click(automation("Memory build").getByRole("button", { name: "Pause" }));
    expect((await automation("Memory build").findByRole("alert")).textContent).toBe(`This was not changed: ${ENGINE_DOWN.error}`);
    await waitFor(() => expect(method("memoriesBuildControl").mock.calls.map(([op]) => op)).toEqual(["status", "pause", "status"]));
    expect(automation("Memory build").getByText("3 of 9 files")).toBeTruthy();
    expect(automation("Memory build").getByRole("button", { name: "Pause" })).toBeTruthy();
    expect(automation("New files").getByText("Last run: not yet")).toBeTruthy();
  });

  it.each([
    ["a failed body", { unavailable: true, error: "background task failed: murmio unreadable" }],
    ["a failed call", new Error("down")],
  ])("shows the start values of a card whose status failed (%s)", async (_case, answer) => {
    if (answer instanceof Error) method("murmioStatus").mockRejectedValue(answer);
    else method("murmioStatus").mockResolvedValue(answer);
    await automationsTab();
    expect(automation("Murmio").getByText("Not connected")).toBeTruthy();
    expect(automation("Website re-scan").getByText(/^2 sites connected\./)).toBeTruthy();
  });
});
