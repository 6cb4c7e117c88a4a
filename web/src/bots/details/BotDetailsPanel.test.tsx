import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { BotDetailsPanel } from "./BotDetailsPanel";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

const ada = { id: "ada", name: "Ada", role: "Inbox", folder: "/Users/ana/.tavro/bots/ada", apps: ["notion"], permissions: { level: "standard", trusted_apps: [], extra: 1 } };
type Answers = Record<string, (args: any) => unknown>;

function mount(answers: Answers, bot: object = ada) {
  const call = vi.fn(async (route: string, args?: any) => {
    const answer = answers[route];
    if (!answer) throw new Error("not available");
    return answer(args);
  });
  const props = { call, onClose: vi.fn(), onChanged: vi.fn(), toast: vi.fn(), device: { id: "here-1" } };
  render(<BotDetailsPanel bot={bot as never} {...props} />);
  return props;
}
const jobs = (list: object[]) => () => ({ jobs: list, bot: {} });

describe("the details tab", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("a task on another computer offers Move here; one without a device runs here once and has none", async () => {
    const p = mount({
      bots_get: jobs([
        { id: "j1", name: "Morning mail", what: "Check the inbox", device: { id: "lap-2", name: "Laptop" }, allowed_tools: ["mcp__gmail__read_mail"] },
        { id: "j2", name: "Weekly notes", device: null },
      ]),
      bots_runs: () => [{ status: "error", error_text: null }],
      bots_job_move_here: () => ({ job: {} }),
    });
    fireEvent.click(await screen.findByRole("button", { name: /^Morning mail/ }));
    const first = screen.getByRole("button", { name: /^Morning mail/ }).closest("li")!;
    expect(within(first).getByText("Runs on Laptop.")).toBeTruthy();
    expect(await within(first).findByText("It stopped before finishing.")).toBeTruthy();
    expect(within(first).getByText("Allowed without asking: read mail.")).toBeTruthy();
    fireEvent.click(within(first).getByRole("button", { name: "Move here" }));
    await waitFor(() => expect(p.toast).toHaveBeenCalledWith("It runs on this computer now"));
    expect(p.onChanged).toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: /^Weekly notes/ }));
    const second = screen.getByRole("button", { name: /^Weekly notes/ }).closest("li")!;
    expect(within(second).getAllByText(/this computer/)).toHaveLength(1);
    expect(within(second).queryByRole("button", { name: "Move here" })).toBeNull();
  });

  it("a failing change shows its error as a notice and still reloads", async () => {
    const p = mount({ bots_get: jobs([{ id: "j1", name: "Morning mail", enabled: true }]), bots_job_pause: () => { throw new Error("job_not_found"); } });
    fireEvent.click(await screen.findByRole("switch", { name: "Morning mail on or off" }));
    await waitFor(() => expect(p.toast).toHaveBeenCalledWith("job_not_found"));
    expect(p.call).toHaveBeenCalledWith("bots_job_pause", { id: "j1", paused: true });
    expect(p.onChanged).toHaveBeenCalled();
  });

  it("Trust fully is off and disabled with no loaded app; Load on the last app saves all", async () => {
    const p = mount({ bots_get: jobs([]), bots_connectors: () => ({ servers: [{ name: "notion", status: "connected" }, { name: "slack", status: "connected" }, { name: "tavro", status: "connected" }, { name: "gmail", status: "error" }] }), bots_update: () => ({}) },
      { ...ada, apps: [] });
    const trust = await screen.findByRole("switch", { name: "Trust this bot fully" });
    await screen.findByRole("switch", { name: "Load Notion for this bot" });
    expect((trust as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByRole("switch", { name: /Tavro/ })).toBeNull();
    fireEvent.click(screen.getByRole("switch", { name: "Load Notion for this bot" }));
    await waitFor(() => expect(p.call).toHaveBeenCalledWith("bots_update", { id: "ada", patch: { apps: ["notion"] } }));
  });

  it("the editor saves the trimmed name, the role and the level, keeping the other permissions", async () => {
    const p = mount({ bots_get: () => ({ jobs: [], bot: { instructions: "Be brief." } }), bots_update: (args) => ({ bot: { id: "ada", permissions: args.patch.permissions } }) });
    await screen.findByText(/Nothing scheduled yet/);
    fireEvent.click(screen.getByRole("button", { name: "More for Ada" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Edit" }));
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "   " } });
    fireEvent.click(screen.getByRole("radio", { name: "Trusted" }));
    expect(screen.getByText("Can also run commands on this computer. Still asks before sending anything.")).toBeTruthy();
    expect((screen.getByLabelText("Instructions") as HTMLTextAreaElement).value).toBe("Be brief.");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(p.toast).toHaveBeenCalledWith("Saved"));
    expect(p.call).toHaveBeenCalledWith("bots_update", {
      id: "ada", patch: { name: "Ada", role: "Inbox", instructions: "Be brief.", avatar: undefined, permissions: { level: "trusted", trusted_apps: [], extra: 1 } },
    });
  });

  it("a level the server did not keep is not reported as saved", async () => {
    const p = mount({ bots_get: () => ({ jobs: [], bot: {} }), bots_update: () => ({ bot: { id: "ada" } }) });
    await screen.findByText(/Nothing scheduled yet/);
    fireEvent.click(screen.getByRole("button", { name: "More for Ada" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Edit" }));
    fireEvent.click(screen.getByRole("radio", { name: "Look only" }));
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(p.toast).toHaveBeenCalledWith("Saved, but the new level was not saved."));
    expect(p.toast).not.toHaveBeenCalledWith("Saved");
  });

  it("deleting asks first, then closes the panel and says so", async () => {
    const p = mount({ bots_get: jobs([]), bots_delete: () => ({ ok: true }) });
    fireEvent.click(screen.getByRole("button", { name: "More for Ada" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Delete" }));
    expect(screen.getByText("Its chats stop and its folder moves to the bots trash, so you can still get it back.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(p.onClose).toHaveBeenCalled());
    expect(p.toast).toHaveBeenCalledWith("Deleted Ada");
  });
});

describe("the files tab", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("700 outputs of which 650 are images: the newest 600, 60 tiles and Show more (540 left)", async () => {
    const files = Array.from({ length: 600 }, (_, i) => ({ path: `/b/out/p${i}.png`, name: `p${i}.png`, kind: "image", size: 1024 }));
    mount({ bots_get: jobs([]), bots_files: () => ({ files: [] }), bots_outputs: () => ({ files, counts: { image: 650, pdf: 50 }, total: 700 }) });
    fireEvent.click(screen.getByRole("tab", { name: "Files" }));
    const more = await screen.findByRole("button", { name: "Show more (540 left)" });
    expect(screen.getByText("Newest 600 of 700 files. 600 KB in all.")).toBeTruthy();
    expect(within(screen.getByRole("tablist", { name: "Filter outputs" })).getAllByRole("tab").map((t) => t.textContent)).toEqual(["All 600", "Images 650", "Documents 50"]);
    expect(document.querySelectorAll(".bd-tiles > *")).toHaveLength(60);
    fireEvent.click(more);
    expect(document.querySelectorAll(".bd-tiles > *")).toHaveLength(120);
    expect(await screen.findByText("No files yet.")).toBeTruthy();
  });
});

describe("editing a memory", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("a failed save keeps the box open with its error; an unchanged text just closes", async () => {
    const view = { mine: [{ id: 4, rule_id: "r", fact: "Prefers short emails" }], related: [], memory_md: "", available: true };
    const p = mount({ bots_get: jobs([]), bots_memory: () => view, bots_memory_edit: () => { throw new Error("memory_not_found"); } });
    fireEvent.click(screen.getByRole("tab", { name: "Memory" }));
    fireEvent.click(await screen.findByRole("button", { name: "Edit" }));
    const box = screen.getByRole("textbox", { name: "Memory" });
    fireEvent.keyDown(box, { key: "Enter", ctrlKey: true });
    expect(screen.queryByRole("textbox", { name: "Memory" })).toBeNull();
    expect(p.call.mock.calls.some((c) => c[0] === "bots_memory_edit")).toBe(false);
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Memory" }), { target: { value: "Prefers very short emails" } });
    await act(async () => void fireEvent.keyDown(screen.getByRole("textbox", { name: "Memory" }), { key: "Enter", ctrlKey: true }));
    expect((await screen.findByRole("alert")).textContent).toBe("memory_not_found");
    expect(screen.getByRole("textbox", { name: "Memory" })).toBeTruthy();
    expect(p.call).toHaveBeenCalledWith("bots_memory_edit", { id: "ada", memory_id: 4, rule_id: "r", text: "Prefers very short emails" });
  });
});
