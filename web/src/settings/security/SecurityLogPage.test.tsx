import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { AuditEvent } from "./auditView";
import { SecurityLogPage } from "./SecurityLogPage";

const NOW = new Date(2026, 5, 10, 15, 0).getTime();
const today = new Date(2026, 5, 10).getTime();
const yesterday = new Date(2026, 5, 9).getTime();

const forgot = { id: 7, ts: new Date(2026, 5, 9, 11, 30).getTime(), action: "memory.forget", category: "memory", targetLabel: "Tea first" };

// An audit log that answers lists by filter: the folded-run counts by day, the rest from `events`.
function auditLog({ events = [forgot] as AuditEvent[], total = 1, runs = {} as Record<number, number> } = {}) {
  return vi.fn(async (filter: Record<string, any>) => {
    if (filter.action === "bot.run.finished" && filter.until !== undefined) return { events: [], total: runs[filter.since] ?? 0 };
    if (filter.limit === 1) return { events: [], total: 3 };
    return { events, total };
  });
}

const page = (props: Parameters<typeof SecurityLogPage>[0]) => render(<SecurityLogPage now={() => NOW} {...props} />);

describe("the Security log page", () => {
  it("folds a day's routine runs into one line until runs are shown", async () => {
    const list = auditLog({ runs: { [today]: 1, [yesterday]: 1250 } });
    page({ list });
    const todaySection = await screen.findByRole("region", { name: "Today" });
    expect(await within(todaySection).findByText("1 routine run")).toBeTruthy();
    expect(screen.getByText("1,250 routine runs")).toBeTruthy();
    expect(screen.getByText("Folded into one line a day")).toBeTruthy();
    expect(list).toHaveBeenCalledWith({ action: "bot.run.finished", since: yesterday, until: yesterday + 86_399_999, limit: 1 });

    fireEvent.click(within(todaySection).getByRole("button", { name: "Show runs" }));
    await waitFor(() => expect(screen.queryByText("1 routine run")).toBeNull());
    expect(screen.getByText("Shown in the log")).toBeTruthy();
    expect(list).toHaveBeenLastCalledWith(expect.objectContaining({ excludeActions: ["access.agent_read", "bot.tool.called", "system.log_purged"] }));
  });

  it("shows an empty today only without an actor, and says when nothing happened", async () => {
    page({ list: auditLog(), botsList: [{ id: "b1", name: "Scout" }] });
    const todaySection = await screen.findByRole("region", { name: "Today" });
    expect(within(todaySection).getByText("Nothing sensitive happened.")).toBeTruthy();
    expect(screen.getByText("Memory forgotten")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Only Scout" }));
    await waitFor(() => expect(screen.queryByRole("region", { name: "Today" })).toBeNull());
  });

  it("offers the older entries that are left and raises the limit by a hundred", async () => {
    const events = Array.from({ length: 10 }, (_, i) => ({ ...forgot, id: i }));
    const list = auditLog({ events, total: 160 });
    page({ list });
    fireEvent.click(await screen.findByRole("button", { name: "Show older (150 more)" }));
    await waitFor(() => expect(list).toHaveBeenCalledWith(expect.objectContaining({ limit: 200, excludeActions: expect.any(Array) })));
  });

  it("opens a row with its details, leaving out the run id", async () => {
    page({ list: auditLog({ events: [{ ...forgot, source: "mcp", detail: { run_id: "r1", kept_for: { days: 3 } } }] }) });
    fireEvent.click(await screen.findByRole("button", { name: /Memory forgotten/ }));
    expect(screen.getByText("You, via mcp")).toBeTruthy();
    expect(screen.getByText('{"days":3}')).toBeTruthy();
    expect(screen.getByText("kept for")).toBeTruthy();
    expect(screen.queryByText("r1")).toBeNull();
    expect(screen.getByText("#7 memory.forget")).toBeTruthy();
  });

  it("shows an unavailable log as kept by the desktop app", async () => {
    page({ list: vi.fn(async () => ({ events: [], total: 0, unavailable: true })) });
    expect(await screen.findByText("The log is kept by the Tavro desktop app. Nothing to show here.")).toBeTruthy();
  });

  it.each([
    ["/h/Documents/log.csv", { ok: true, path: "/h/Documents/log.csv", count: 1 }, { format: "csv", out: "/h/Documents/log.csv" }, "Saved 1 entry to /h/Documents/log.csv."],
    [new Error("no dialog"), { ok: true, path: "/h/.tavro/exports/tavro-audit-2026-06-10.csv", count: 2 }, { format: "csv" },
      "Saved 2 entries to /h/.tavro/exports/tavro-audit-2026-06-10.csv."],
    ["/h/log.csv", { ok: false, error: "/h/log.csv is not a file. Choose another name." }, { format: "csv", out: "/h/log.csv" },
      "/h/log.csv is not a file. Choose another name."],
    [new Error("no dialog"), { ok: false, unavailable: true, error: "Audit export is available inside the Tavro app." }, { format: "csv" },
      "Audit export is available inside the Tavro app."],
  ])("exports to %o and says what our server answered", async (chosen, answer, asked, said) => {
    const chooseTarget = vi.fn(async () => {
      if (chosen instanceof Error) throw chosen;
      return chosen;
    });
    const exportLog = vi.fn(async () => answer);
    page({ list: auditLog(), exportLog, chooseTarget });
    fireEvent.click(screen.getByRole("button", { name: "Export log" }));
    expect(await screen.findByText(said)).toBeTruthy();
    expect(chooseTarget).toHaveBeenCalledWith("tavro-audit-2026-06-10.csv", "csv");
    expect(exportLog).toHaveBeenCalledWith(asked);
  });

  it("exports nothing when the save dialog is cancelled", async () => {
    const exportLog = vi.fn();
    const chooseTarget = vi.fn(async () => null);
    page({ list: auditLog(), exportLog, chooseTarget });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "JSON" })));
    expect(chooseTarget).toHaveBeenCalledWith("tavro-audit-2026-06-10.json", "json");
    expect(exportLog).not.toHaveBeenCalled();
    expect(screen.queryByRole("status")).toBeNull();
  });
});
