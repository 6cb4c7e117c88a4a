import { limitNumber, limitText, monthlyCost, ownStatus, resolvePick, setupProgress, viewBusy } from "./ownModels";

describe("own-model figures", () => {
  it("estimates a standard disk and the awake hours of a 15 minute sleep", () => {
    const c = monthlyCost(0.5, 15, false, 16);
    expect(c.diskGb).toBe(19);
    expect(c.disk).toBeCloseTo(1.33, 2);
    expect([Math.round(c.low), Math.round(c.high)]).toEqual([3, 5]);
    expect(monthlyCost(0.5, 15, true, 16).work).toBe(99);
    expect(monthlyCost(1, 7, false, 0.1, "HIGH_PERFORMANCE")).toMatchObject({ diskGb: 1, disk: 0.1, lowHours: 3, highHours: 7.5 });
  });

  it("expects the setup by the files' size and holds the bar below 95 during the download", () => {
    const at = (elapsed: number) => setupProgress({ state: "creating", files_gb: 10, job: { step: "download", elapsed_s: elapsed } });
    expect(at(105)).toMatchObject({ expected: 210, percent: 50, minutesLeft: 2, rows: ["done", "running", "waiting"] });
    expect(at(400).percent).toBe(95);
    expect(at(400).minutesLeft).toBe(1);
    expect(setupProgress({ state: "creating" })).toMatchObject({ step: "disk", expected: 129, percent: 0, rows: ["running", "waiting", "waiting"] });
    expect(setupProgress({ state: "error" }).rows).toEqual(["bad", "waiting", "waiting"]);
    expect(setupProgress({ state: "ready" })).toMatchObject({ percent: 100, rows: ["done", "done", "done"] });
  });

  it("keeps the typed limit to digits and points and reads its leading number", () => {
    expect(limitText("$2a0.5x")).toBe("20.5");
    expect([limitNumber(""), limitNumber("12.5.3")]).toEqual([0, 12.5]);
  });

  it("never picks a GPU that is too small, and falls back to the recommended one", () => {
    const result = {
      ok: true, quant: "q8", quants: ["q4", "q8"],
      by: { q4: { rec: "a", rows: [{ id: "a", fit: "well" }, { id: "s", fit: "small" }] }, q8: { rec: "b", rows: [{ id: "b", fit: "well" }] } },
    };
    expect(resolvePick(result, { quant: "q4", pool: "s" })).toMatchObject({ quant: "q4", pool: "a" });
    expect(resolvePick(result, { quant: "full", pool: null })).toMatchObject({ quant: "q8", pool: "b" });
    expect(resolvePick({ ok: false }, { quant: null, pool: null })).toBeNull();
  });

  it.each([
    [{ status: "awake", kept_awake: true }, "Awake", "My GPU · awake"],
    [{ status: "limit" }, "Asleep, monthly limit reached", "My GPU · limit"],
    [{ status: "asleep" }, "Asleep, wakes in about 40s", "My GPU 💤"],
    [{ status: "failed" }, "Setup failed", "My GPU · failed"],
    [{ status: "odd" }, "", "My GPU"],
  ])("status %j reads %j with the tag %j", (record, text, tag) => {
    expect(ownStatus(record)).toMatchObject({ text, tag });
  });

  it("polls slowly while the models are awake, asleep, at their limit or failed", () => {
    const configs = [{ state: "ready", status: "awake", kept_awake: true }, { state: "ready", status: "asleep" },
      { state: "ready", status: "limit" }, { state: "error", status: "failed" }];
    expect(viewBusy({ configs })).toBe(false);
  });
});
