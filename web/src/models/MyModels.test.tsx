import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { apiSaveModel, lastOnDisk, settingsChanges } from "./MyModels";
import { fakeProgram, routeCallsTo } from "./modelsTesting";

afterEach(resetPage);

describe("my models rules", () => {
  const record = { id: "m1", sleep_min: 15, cap_usd: 0, keep_awake: false, quant: "q8", pool: "A40" };
  it("sends only the id when nothing changed, and each changed setting otherwise", () => {
    expect(settingsChanges(record, { sleep: 15, limit: "", keep: false }, { quant: "q8", pool: "A40" })).toEqual({ id: "m1" });
    expect(settingsChanges({ id: "m2", sleep_min: 5 }, { sleep: 5, limit: "abc", keep: false }, null)).toEqual({ id: "m2" });
    expect(settingsChanges(record, { sleep: 30, limit: "12.5", keep: true }, { quant: "q4", pool: "A40" })).toEqual({
      id: "m1", sleep_min: 30, cap_usd: 12.5, keep_awake: true, pool: "A40", quant: "q4",
    });
  });

  it("offers to remove the disk only with the last model on it", () => {
    const a = { id: "a", on_disk: true };
    const b = { id: "b", on_disk: true };
    expect(lastOnDisk(a, [a])).toBe(true);
    expect(lastOnDisk(a, [a, b])).toBe(false);
    expect(lastOnDisk({ id: "c" }, [{ id: "c" }])).toBe(false);
  });

  it("saves the typed model, else the one the test found", () => {
    expect([apiSaveModel(" x/y ", { model: "t" }), apiSaveModel("", { model: "t" }), apiSaveModel("", null)]).toEqual(["x/y", "t", null]);
  });
});

describe("my models screen", { timeout: LOAD_TIMEOUT_MS }, () => {
  const VIEW = {
    connected: true,
    configs: [
      { id: "a", name: "Qwen", state: "ready", status: "limit", on_disk: true, sleep_min: 15, quant: "q8", repo: "Qwen/Qwen3-8B" },
      { id: "b", name: "Ready one", state: "ready", status: "ready", on_disk: true, sleep_min: 15, quant: "q4", repo: "Qwen/Qwen3-8B" },
    ],
    api_configs: [],
  };

  it("never wakes a model at its limit or a ready one, and removes one of two disk models without the disk", async () => {
    const { module, invoke } = await loadInShell(() => import("./MyModels"), fakeProgram({}, { bots_own_view: VIEW, bots_own_remove: {} }));
    render(<module.MyModelsScreen />);
    const wake = (await screen.findAllByRole("button", { name: "Wake now" })) as HTMLButtonElement[];
    expect(wake).toHaveLength(1);
    expect(wake[0].disabled).toBe(true);
    fireEvent.click(screen.getAllByRole("button", { name: "Remove" })[0]);
    expect(screen.getByText(/Its files stay on your disk for your other models./)).toBeTruthy();
    const confirm = screen.getByText("Remove Qwen?").parentElement!;
    fireEvent.click(within(confirm).getByRole("button", { name: "Remove" }));
    await act(async () => {});
    expect(routeCallsTo(invoke, "bots_own_remove")[0]).toEqual({ id: "a", delete_disk: false });
  });

  it("says where the RunPod key is kept, as the view answers it", async () => {
    const view = { ...VIEW, month: null, notices: [], claude_while_waking: false, account: { balance: 12 }, key_holder: "file" };
    const { module } = await loadInShell(() => import("./OwnGpu"), fakeProgram({}, { bots_own_view: view }));
    render(<module.GpuPanel />);
    expect(await screen.findByText("Kept in a file only your account can read, since no system keyring answered.")).toBeTruthy();
  });

  it("shows the month from RunPod's billing, the 80% warning and the limit as the server answers them", async () => {
    const month = { total: 16.5, awake: 16.5 };
    const view = {
      ok: true, connected: true, account: { balance: 4 }, api_configs: [],
      notices: [{ code: "limit", id: "l", title: "Spent reached its monthly limit.", text: "It sleeps until next month. Raise its limit in its settings to use it now." }],
      month: { total: 36.5, caps: 40 },
      configs: [
        { id: "n", name: "Near", state: "ready", status: "asleep", cap_usd: 20, near_cap: true, month, sleep_min: 15, quant: "q8", repo: "Qwen/Qwen3-8B" },
        { id: "l", name: "Spent", state: "ready", status: "limit", cap_usd: 20, near_cap: true, month: { total: 20, awake: 20 }, sleep_min: 15, quant: "q8", repo: "Qwen/Qwen3-8B" },
      ],
    };
    const { module } = await loadInShell(() => import("./MyModels"), fakeProgram({}, { bots_own_view: view }));
    render(<module.MyModelsScreen />);
    expect(await screen.findByText("This month so far: $36.50 of your $40.00 in limits. From RunPod's billing, which updates about once an hour.")).toBeTruthy();
    expect(screen.getByRole("alert").textContent).toBe("Spent reached its monthly limit. It sleeps until next month. Raise its limit in its settings to use it now.");
    expect(screen.getAllByText("80% of limit")).toHaveLength(2);
    expect(screen.getByText(/Asleep, monthly limit reached/)).toBeTruthy();
    expect(screen.getByText("This month $16.50")).toBeTruthy();
    expect(screen.getByText("Awake $16.50")).toBeTruthy();
    expect(screen.queryByText(/Disk share/)).toBeNull();
    const wake = screen.getAllByRole("button", { name: "Wake now" }) as HTMLButtonElement[];
    expect(wake.map((b) => b.disabled)).toEqual([false, true]);
  });
});
