import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { DailyReportBlock, lastReportLine, sendByTimes } from "./DailyReportBlock";

const RECORD = {
  settings: { enabled: true, by: "18:00", email: true },
  last: { at: Date.UTC(2026, 11, 14, 18, 5), emailed: true, to: "ana@example.com", reason: null },
};
type Routes = Record<string, (args: any) => unknown>;

function routes(overrides: Routes = {}) {
  const all: Routes = { bots_daily_report_get: () => RECORD, ...overrides };
  const call = vi.fn(async (route: string, args: any = {}) => {
    const answer = all[route];
    if (!answer) throw new Error("not available");
    return answer(args);
  });
  return call;
}

const reportSwitch = () => screen.getByRole("switch", { name: "Send me a daily report" });

describe("the send-by times", () => {
  it("puts a stored time that is not offered in its place", () => {
    const times = sendByTimes("13:30");
    expect(times.slice(0, 3)).toEqual(["12:00", "13:30", "14:00"]);
    expect(times).toHaveLength(11);
    expect(sendByTimes("18:00")).toHaveLength(10);
  });

  it("are the options of the select", async () => {
    render(<DailyReportBlock call={routes({ bots_daily_report_get: () => ({ ...RECORD, settings: { ...RECORD.settings, by: "13:30" } }) })} />);
    const select = await screen.findByRole("combobox", { name: "Send by" });
    expect([...select.querySelectorAll("option")].map((o) => o.textContent).slice(0, 3)).toEqual(["12:00", "13:30", "14:00"]);
    expect((select as HTMLSelectElement).value).toBe("13:30");
  });
});

describe("the last report line", () => {
  it.each([
    [{ ...RECORD.last }, /^Last report: \w{3} \d{1,2}:05 [AP]M, emailed to ana@example\.com\.$/],
    [{ at: RECORD.last.at, emailed: false, reason: "not_signed_in" }, /, sign in to Tavro to get it by email\.$/],
    [{ at: RECORD.last.at, emailed: false, reason: "email_off" }, /, saved in the app\.$/],
    [{ at: RECORD.last.at, emailed: false, reason: "smtp" }, /, the email did not go out\.$/],
    [null, /^$/],
  ])("%o reads %s", (last, line) => {
    expect(lastReportLine(last)).toMatch(line);
  });
});

describe("changing the daily report", () => {
  it("keeps a change the server confirmed, sending only what changed", async () => {
    const call = routes({ bots_daily_report_set: (args) => ({ ...RECORD, settings: { ...RECORD.settings, ...args } }) });
    render(<DailyReportBlock call={call} />);
    fireEvent.click(await screen.findByRole("switch", { name: "Email the daily report" }));
    await waitFor(() => expect(call).toHaveBeenCalledWith("bots_daily_report_set", { email: false }));
    expect(screen.getByRole("switch", { name: "Email the daily report" }).getAttribute("aria-checked")).toBe("false");
  });

  it("puts a switch whose change failed back to the server's value and says so", async () => {
    render(<DailyReportBlock call={routes({ bots_daily_report_set: () => { throw new Error("not available"); } })} />);
    fireEvent.click(await screen.findByRole("switch", { name: "Send me a daily report" }));
    expect((await screen.findByRole("alert")).textContent).toContain("That did not save, so it is back as it was. not available");
    expect(reportSwitch().getAttribute("aria-checked")).toBe("true");
    expect((screen.getByRole("combobox", { name: "Send by" }) as HTMLSelectElement).disabled).toBe(false);
  });

  it("shows a settings read that failed as a failure, not as an empty block", async () => {
    render(<DailyReportBlock call={routes({ bots_daily_report_get: () => { throw new Error("not available"); } })} />);
    expect((await screen.findByRole("alert")).textContent).toContain("The daily report settings could not be read: not available");
    expect(screen.queryByRole("switch")).toBeNull();
  });
});

describe("sending today's report now", () => {
  it.each([
    ["emailed", () => ({ last: RECORD.last, result: { emailed: true } }), "Sent. Check your inbox."],
    ["kept in the app", () => ({ last: RECORD.last, result: { emailed: false } }), "Saved, but it was not emailed. Are you signed in?"],
    ["failed", () => { throw new Error("not available"); }, "The report was not sent. not available"],
  ])("says what happened when it was %s", async (_, send, hint) => {
    render(<DailyReportBlock call={routes({ bots_daily_report_send_now: send })} />);
    fireEvent.click(await screen.findByRole("button", { name: "Send today's report now" }));
    await waitFor(() => expect(screen.getByRole("status").textContent).toContain(hint));
    expect((screen.getByRole("button", { name: "Send today's report now" }) as HTMLButtonElement).disabled).toBe(false);
  });
});
