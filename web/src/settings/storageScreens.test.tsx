import { cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../api/apiObject", () => import("../testing/proxyApi"));
vi.mock("../api/windowControls", () => ({ chooseFolder: vi.fn(async () => null) }));
const { method, resetMethods } = await import("../testing/proxyApi");
const { chooseFolder } = await import("../api/windowControls");
const { CloudSyncSection } = await import("./classic/CloudSyncSection");
const { MemoryLocationsSection } = await import("./classic/MemoryLocationsSection");
const { MemoryLocationsBlock, PrivacyStorageBody } = await import("./PrivacyStorageBody");
const { PrivacyPage, botsProcessing, memoryProcessing } = await import("./PrivacyPage");
const { serverDownAnswer } = await import("../testing/serverDown");

// The devices answer of a computer that shares its memories with two others.
const devices = (choice: "unified" | "separate" | null) => ({
  ok: true, shouldPrompt: choice === null, choice, otherActiveCount: 2, othersNotSyncing: [],
  devices: [
    { label: "This laptop", platform: "linux", isThisDevice: true, active: true, choice },
    { label: "Office desktop", platform: "windows", isThisDevice: false, active: true, choice: "unified" },
    { label: "Old Mac", platform: "macos", isThisDevice: false, active: true, choice: "unified" },
  ],
});

beforeEach(() => {
  resetMethods();
  method("multiDeviceStatus").mockImplementation(async () => serverDownAnswer("multidevice_status"));
  vi.mocked(chooseFolder).mockReset().mockResolvedValue(null);
});
afterEach(cleanup);

// The sync status our server gives: signed in, syncing, never synced yet.
const SIGNED_IN = {
  mode: "cloud", authed: true, syncEnabled: true, lastSyncAt: null, lastError: null,
  localCounts: { memories: 1200 }, cloudCounts: { memories: 1180 }, running: false,
};
const SIGNED_OUT = { ...SIGNED_IN, authed: false, syncEnabled: false, cloudCounts: null };

describe("the cloud sync tab", { timeout: 20_000 }, () => {
  it.each([
    ["the answer of a stopped server", serverDownAnswer("cloud_sync_status")],
    ["a failed body", { unavailable: true, error: "background task failed: the worker stopped" }],
    ["a failed call", new Error("down")],
  ])("points to the desktop program on %s", async (_case, answer) => {
    if (answer instanceof Error) method("cloudSyncStatus").mockRejectedValue(answer);
    else method("cloudSyncStatus").mockResolvedValue(answer);
    render(<CloudSyncSection />);
    expect(await screen.findByText(/Cloud sync is available inside the Tavro desktop app/)).toBeTruthy();
    expect(screen.queryByRole("radiogroup")).toBeNull();
  });

  it("shows a paused cloud status with its counts, and sends nothing for the current mode", async () => {
    method("cloudSyncStatus").mockResolvedValue({ ...SIGNED_IN, syncEnabled: false, localCounts: { memories: 12 }, cloudCounts: null });
    render(<CloudSyncSection />);
    const cloud = await screen.findByRole("radio", { name: /Cloud \(recommended\)/ });
    expect(cloud.getAttribute("aria-checked")).toBe("true");
    for (const [label, value] of [["Last synced", "Never"], ["Memories on this device", "12"], ["Memories in the cloud", "-"], ["Sync", "Paused"]]) {
      expect(screen.getByText(label).nextElementSibling?.textContent).toBe(value);
    }
    fireEvent.click(cloud);
    expect(method("setCloudMode")).not.toHaveBeenCalled();
  });

  it("needs a sign-in before it syncs in cloud mode", async () => {
    method("cloudSyncStatus").mockResolvedValue(SIGNED_OUT);
    render(<CloudSyncSection />);
    expect(((await screen.findByRole("button", { name: "Sync now" })) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Needs sign in")).toBeTruthy();
    expect(screen.getByText("Sign in to enable syncing.")).toBeTruthy();
  });

  it("switches to the mode the answer names, and reads the status again", async () => {
    method("cloudSyncStatus").mockResolvedValueOnce(SIGNED_IN).mockResolvedValue({ ...SIGNED_IN, mode: "local", syncEnabled: false });
    method("setCloudMode").mockResolvedValue({ ok: true, mode: "local" });
    render(<CloudSyncSection />);
    fireEvent.click(await screen.findByRole("radio", { name: /Local-only/ }));
    expect(await screen.findByText("Switched to Local-only. Your brain now stays on this device.")).toBeTruthy();
    expect(await screen.findByText("Your AI can reach them only through the local MCP on this machine.")).toBeTruthy();
    expect(screen.queryByText(/local network/)).toBeNull();
    expect(method("setCloudMode").mock.calls).toEqual([["local"]]);
    expect(method("cloudSyncStatus")).toHaveBeenCalledTimes(2);
  });

  it.each([
    [{ ok: false, error: "The team server did not answer." }, "The team server did not answer."],
    [{ ok: false, result: null, unavailable: true, error: "zelko not running" }, "zelko not running"],
  ])("shows why a sync failed: %j", async (answer, said) => {
    method("cloudSyncStatus").mockResolvedValue(SIGNED_IN);
    method("cloudSyncNow").mockResolvedValue(answer);
    render(<CloudSyncSection />);
    fireEvent.click(await screen.findByRole("button", { name: "Sync now" }));
    expect(await screen.findByText(said)).toBeTruthy();
    expect(method("cloudSyncStatus")).toHaveBeenCalledTimes(1);
  });

  it("asks again about the other computers, and hides the card when no choice is left", async () => {
    method("cloudSyncStatus").mockResolvedValue(SIGNED_IN);
    method("multiDeviceStatus").mockResolvedValueOnce(devices("unified")).mockResolvedValue(devices(null));
    method("multiDeviceReset").mockResolvedValue({ ok: true });
    render(<CloudSyncSection />);
    expect(await screen.findByText("This computer shares one set of memories with your others.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Ask me again" }));
    await waitFor(() => expect(screen.queryByText("Your other computers")).toBeNull());
    expect(method("multiDeviceReset")).toHaveBeenCalledTimes(1);
  });
});

const DEFAULT_STORE = { dir: "/home/ana/.tavro/memory-files", isDefault: true };
// What the scope route answers for op "get".
const scope = (locations: { path: string }[], store = DEFAULT_STORE) =>
  ({ confirmed: true, needsChoice: false, folders: locations.map((l) => l.path), locations, wholeHome: false, store });
const NOTES = { label: "Notes", kind: "home", path: "/home/ana/Notes", reachable: true };
const SHARE = { label: "share", kind: "network", path: "/net/nas/share", reachable: false };

function scopeAnswers(get: unknown, others: Record<string, unknown> = {}) {
  method("memoryScope").mockImplementation(async (op: string) => (op === "get" ? get : others[op] ?? { count: 0, files: [] }));
}
const ops = () => method("memoryScope").mock.calls.filter(([op]) => op !== "get" && op !== "legacy_scan");

describe.each([
  ["the classic section", () => <MemoryLocationsSection />, "Or paste a path, like /mnt/Drive/Notes"],
  ["the privacy block", () => <MemoryLocationsBlock />, "Paste a path, like /mnt/Drive/Notes"],
])("memory locations in %s", (_where, element, placeholder) => {
  it("cannot remove the only folder, and names each folder's kind and reach", { timeout: 20_000 }, async () => {
    scopeAnswers(scope([SHARE]));
    render(element());
    const remove = (await screen.findByRole("button", { name: "Remove" })) as HTMLButtonElement;
    expect([remove.disabled, remove.title]).toEqual([true, "Add another folder first"]);
    expect(screen.getByText("share · Network · Not reachable right now")).toBeTruthy();
    cleanup();
    scopeAnswers(scope([NOTES, SHARE]));
    render(element());
    expect(((await screen.findAllByRole("button", { name: "Remove" }))[0] as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByText("Notes")).toBeTruthy();
  });

  it.each([
    [{ ok: true, removed: true, folders: ["/home/u/Notes"], memoriesDropped: 12, building: false }, "Removed, with the 12 memories made from it."],
    [{ ok: true, removed: true, folders: ["/home/u/Notes"], memoriesDropped: 0, building: false }, "Removed."],
  ])("says what removing a folder dropped: %j", { timeout: 20_000 }, async (answer, text) => {
    scopeAnswers(scope([NOTES, SHARE]), { remove: answer });
    render(element());
    fireEvent.click((await screen.findAllByRole("button", { name: "Remove" }))[1]);
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it("keeps a pasted path the program refused, and empties the field once one is added", { timeout: 20_000 }, async () => {
    scopeAnswers(scope([NOTES]), { add: { ok: false, error: "/mnt/x is not a folder that can be reached" } });
    render(element());
    const field = (await screen.findByPlaceholderText(placeholder)) as HTMLInputElement;
    fireEvent.change(field, { target: { value: "   " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(ops()).toEqual([]);
    fireEvent.change(field, { target: { value: " /mnt/x " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(await screen.findByText("/mnt/x is not a folder that can be reached")).toBeTruthy();
    expect(field.value).toBe(" /mnt/x ");
    scopeAnswers(scope([NOTES]), { add: { ok: true, added: true, folders: ["/mnt/x"], memoriesDropped: 0, building: true } });
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    expect(await screen.findByText("Added. Tavro is reading it now.")).toBeTruthy();
    expect(field.value).toBe("");
    expect(ops()).toEqual([["add", ["/mnt/x"]], ["add", ["/mnt/x"]]]);
  });

  it("changes the memory folder to a picked one and says how many files moved", { timeout: 20_000 }, async () => {
    scopeAnswers(scope([NOTES]), { store_set: { ok: true, moved: 1, dir: "/media/usb/tavro", isDefault: false } });
    render(element());
    fireEvent.click(await screen.findByRole("button", { name: "Change" }));
    await waitFor(() => expect(chooseFolder).toHaveBeenCalledWith("Choose the Tavro memory folder"));
    expect(ops()).toEqual([]);
    vi.mocked(chooseFolder).mockResolvedValue("/media/usb/tavro");
    fireEvent.click(screen.getByRole("button", { name: "Change" }));
    expect(await screen.findByText("Memory folder changed. Moved 1 file.")).toBeTruthy();
    expect(ops()).toEqual([["store_set", ["/media/usb/tavro"]]]);
  });

  it("goes back to the default memory folder only from another one", { timeout: 20_000 }, async () => {
    scopeAnswers(scope([NOTES], { dir: "/media/usb/tavro", isDefault: false }), { store_set: { ok: true, moved: 0, ...DEFAULT_STORE } });
    render(element());
    fireEvent.click(await screen.findByRole("button", { name: "Use default" }));
    expect(await screen.findByText("Back to the default memory folder.")).toBeTruthy();
    expect(ops()).toEqual([["store_set", []]]);
  });

  it("stays hidden while the scope cannot be read", { timeout: 20_000 }, async () => {
    scopeAnswers({ folders: [], needsChoice: false, unavailable: true });
    const { container } = render(element());
    await waitFor(() => expect(method("memoryScope")).toHaveBeenCalledWith("legacy_scan", null));
    expect(container.textContent).toBe("");
  });
});

describe("the old PDF copies", { timeout: 20_000 }, () => {
  it.each([
    ["the classic section", () => <MemoryLocationsSection />, "Moved 3 notes into the memory folder. Left 2 alone."],
    ["the privacy block", () => <MemoryLocationsBlock />, "Moved 3 notes into the memory folder."],
  ])("move from %s and say so", async (_where, element, said) => {
    const files = ["a", "b", "c", "d", "e"].map((n) => `/home/ana/Notes/${n}.md`);
    scopeAnswers(scope([NOTES]), { legacy_scan: { count: 5, files }, legacy_move: { ok: true, moved: 3, skipped: 2 } });
    render(element());
    expect(await screen.findByText("5 converted notes next to your PDFs")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Move them" }));
    expect(await screen.findByText(said)).toBeTruthy();
    expect(ops()).toEqual([["legacy_move", []]]);
  });

  it("are offered only when the scan found some", async () => {
    scopeAnswers(scope([NOTES]), { legacy_scan: { count: 0, files: [] } });
    render(<MemoryLocationsSection />);
    await screen.findByText("Notes");
    expect(screen.queryByRole("button", { name: "Move them" })).toBeNull();
  });
});

describe("the privacy page", { timeout: 20_000 }, () => {
  const VIEW = {
    settings: { mode: "open_model", preset: "mistral" },
    providers: [{ id: "mistral", name: "Mistral" }, { id: "own-1", name: "Office box", own: true, here: false }],
    destination: { line: "Mistral, Paris, France" },
  };

  it.each([
    [{ settings: { mode: "claude_code" } }, { tag: "Cloud", title: "Claude", line: "Anthropic processes your data in the US." }],
    [VIEW, { tag: "Cloud", title: "Mistral", line: "Your data goes to: Mistral, Paris, France" }],
    [{ settings: { mode: "open_model" }, providers: [] }, { tag: "Cloud", title: "Open models", line: "Pick a provider to finish." }],
    [{ ...VIEW, settings: { mode: "open_model", preset: "own-1" } }, { tag: "Local", title: "Office box", line: "Stays on your own network." }],
    [{ settings: { mode: "something" } }, null],
  ])("the bots' default AI of %j", (view, line) => {
    expect(botsProcessing(view)).toEqual(line);
  });

  it.each([
    [{ kind: "here" }, "This computer"],
    [{ kind: "cloud" }, "A cloud engine"],
    [{ kind: "lan", host: "nas.local" }, "nas.local"],
    [{ kind: "lan" }, "Your server"],
    [{}, undefined],
  ])("the memory engine %j builds on %j", (engine, title) => {
    expect(memoryProcessing(engine)?.title).toBe(title);
  });

  it("keeps checking the bots' AI when it cannot be read, and still shows the memory engine", async () => {
    method("cloudSyncStatus").mockResolvedValue(SIGNED_OUT);
    const call = vi.fn(async (route: string) => {
      if (route === "bots_memory_engine") return { kind: "here" };
      throw new Error("Something went wrong.");
    });
    const onOpenSection = vi.fn();
    render(<PrivacyPage onOpenSection={onOpenSection} call={call} />);
    expect(await screen.findByText("This computer")).toBeTruthy();
    expect(screen.getByText("Checking…")).toBeTruthy();
    expect(screen.getByText("1,200")).toBeTruthy();
    expect(screen.getByText("Needs sign in").className).toBe("b-chip warn");
    fireEvent.click(screen.getByRole("button", { name: "Go to Account" }));
    expect(onOpenSection).toHaveBeenCalledWith("account");
    expect(call.mock.calls).toEqual([["bots_model_get", {}], ["bots_memory_engine", undefined]]);
  });

  it("shows the storage choice and sends only a change of mode", async () => {
    method("cloudSyncStatus").mockResolvedValue({ ...SIGNED_OUT, mode: "local" });
    method("setCloudMode").mockResolvedValue({ ok: false, mode: "cloud", unavailable: true, error: "zelko not running" });
    render(<PrivacyPage onOpenSection={() => {}} call={async () => null} />);
    const group = within(await screen.findByRole("radiogroup", { name: "Where your brain is stored" }));
    fireEvent.click(group.getByRole("radio", { name: /Local-only/ }));
    fireEvent.click(group.getByRole("radio", { name: /Cloud/ }));
    expect(await screen.findByText("zelko not running")).toBeTruthy();
    expect(method("setCloudMode").mock.calls).toEqual([["cloud"]]);
    expect((group.getByRole("radio", { name: /Local-only/ }) as HTMLInputElement).checked).toBe(true);
    expect(screen.getByText("Your AI reaches them only through the local MCP on this machine.")).toBeTruthy();
  });

  it("leaves the folders out of a plain browser and always offers the security log", () => {
    const onOpenSecurity = vi.fn();
    render(<PrivacyStorageBody onOpenSecurity={onOpenSecurity} desktop={false} />);
    fireEvent.click(screen.getByRole("button", { name: "Open log" }));
    expect(onOpenSecurity).toHaveBeenCalledTimes(1);
    expect(method("memoryScope")).not.toHaveBeenCalled();
    expect(method("fdaStatus")).not.toHaveBeenCalled();
  });
});
