import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Inventory } from "./setupModel";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../../api", () => ({
  api: {
    claudemodeInventory: vi.fn(), claudemodeAction: vi.fn(), getIgnore: vi.fn(), addIgnore: vi.fn(), removeIgnore: vi.fn(),
    setAgent: vi.fn(), readFile: vi.fn(), revealPath: vi.fn(),
  },
}));
vi.mock("../transfer/SetupTransferCard", () => ({
  SetupTransferCard: (props: { artifacts: unknown[]; mcpServers: unknown[] }) => (
    <div data-testid="transfer">{JSON.stringify(props)}</div>
  ),
}));
const { api } = await import("../../api");
const mocked = api as unknown as Record<string, ReturnType<typeof vi.fn>>;
const { ClaudeSetupScreen } = await import("./ClaudeSetupScreen");

const emptyStore = { folders: [], files: [], globs: [], aiSuggested: [] };
const agent = { id: "a", type: "agent", name: "reviewer", description: "Reviews code", scope: "global", path: "/h/.claude/agents/reviewer.md" };
const skill = { id: "s", type: "skill", name: "pdf", description: "Reads PDFs", scope: "global", path: "/h/.claude/skills/pdf/SKILL.md" };
const memory = { id: "m", type: "claude-md", name: "CLAUDE.md", scope: "global", path: "/h/.claude/CLAUDE.md", alwaysLoaded: true, tokensEst: 1500 };
const readable = (more: Inventory = {}): Inventory => ({
  ok: true, enabled: true, artifacts: { total: 3 }, artifactList: [agent, skill, memory], findings: [], actions: [], plugins: [],
  cost: { total: 1520, claudeMd: 1500, yourItems: 20 }, ...more,
});

beforeEach(() => {
  for (const fn of Object.values(mocked)) fn.mockReset();
  mocked.getIgnore.mockResolvedValue(emptyStore);
  mocked.revealPath.mockImplementation(async (path: string) => ({ ok: true, revealed: path }));
});
afterEach(cleanup);

describe("the screen's states", () => {
  it("the not-running answer shows the brain card and Rescan, not the scout button", async () => {
    mocked.claudemodeInventory.mockResolvedValue({ enabled: false, artifacts: { total: 0, byType: {}, broken: 0 }, findings: [], artifactList: [], unavailable: true });
    render(<ClaudeSetupScreen />);
    expect(await screen.findByText(/^The local brain is not answering/)).toBeTruthy();
    expect(screen.getByText("Tavro's brain needs to be running before your setup can be read.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Rescan" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Turn on the scout" })).toBeNull();
  });

  it("a failed read shows its error", async () => {
    mocked.claudemodeInventory.mockResolvedValue({ ok: false, error: "zelko error" });
    render(<ClaudeSetupScreen />);
    expect(await screen.findByText("Could not read your setup: zelko error Rescan to try again.")).toBeTruthy();
    expect(screen.getByText("Something went wrong reading your setup.")).toBeTruthy();
  });

  it("a rejected load reads as the brain not answering", async () => {
    mocked.claudemodeInventory.mockRejectedValue("background task failed: boom");
    render(<ClaudeSetupScreen />);
    expect(await screen.findByText(/^The local brain is not answering/)).toBeTruthy();
  });

  it("with the scout off, the button turns it on and rescans, even when switching it fails", async () => {
    mocked.claudemodeInventory.mockResolvedValueOnce({ enabled: false, artifactList: [] }).mockResolvedValue(readable());
    mocked.setAgent.mockRejectedValue("missing field `on`");
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("button", { name: "Turn on the scout" }));
    expect(screen.queryByRole("button", { name: "Rescan" })).toBeNull();
    expect(await screen.findByText("What Claude Code loads before you type, and what to fix first.")).toBeTruthy();
    expect(mocked.setAgent).toHaveBeenCalledWith("claudemode", true);
    expect(mocked.claudemodeInventory.mock.calls).toEqual([[false], [true]]);
  });

  it("Rescan reads Scanning… while the forced scan runs, and a finished answer starts no poll", async () => {
    vi.useFakeTimers();
    try {
      let scanned: (value: Inventory) => void = () => {};
      mocked.claudemodeInventory.mockResolvedValueOnce(readable()).mockReturnValueOnce(new Promise((r) => { scanned = r; }));
      render(<ClaudeSetupScreen />);
      await act(() => vi.advanceTimersByTimeAsync(0));
      fireEvent.click(screen.getByRole("button", { name: "Rescan" }));
      expect((screen.getByRole("button", { name: "Scanning…" }) as HTMLButtonElement).disabled).toBe(true);
      await act(async () => scanned(readable()));
      expect(screen.getByRole("button", { name: "Rescan" })).toBeTruthy();
      await act(() => vi.advanceTimersByTimeAsync(20_000));
      expect(mocked.claudemodeInventory.mock.calls).toEqual([[false], [true]]);
    } finally {
      vi.useRealTimers();
    }
  });

  it("keeps the newest answer when an older one arrives late", async () => {
    let late: (value: Inventory) => void = () => {};
    mocked.claudemodeInventory.mockReturnValueOnce(new Promise((r) => { late = r; })).mockResolvedValueOnce(readable());
    render(<ClaudeSetupScreen />);
    fireEvent.click(screen.getByRole("button", { name: "Rescan" }));
    expect(await screen.findByText("1 agent · 1 skill · 1 memory file")).toBeTruthy();
    late({ ok: false, error: "old" });
    await Promise.resolve();
    expect(screen.queryByText(/Could not read your setup/)).toBeNull();
  });
});

describe("the overview", () => {
  it.each<[string, object[], boolean]>([
    ["an agent and a memory file give the type grid", [agent, memory], true],
    ["a lone agent gives the first-run card with that agent", [agent], false],
  ])("%s", async (_, artifactList, grid) => {
    mocked.claudemodeInventory.mockResolvedValue(readable({ artifactList }));
    const { container } = render(<ClaudeSetupScreen />);
    await screen.findByText("Your setup");
    expect(container.querySelectorAll(".cs-type-card").length > 0).toBe(grid);
    expect(screen.queryByText("This is where your Claude setup comes to life") !== null).toBe(!grid);
    if (!grid) expect(screen.getByText("reviewer")).toBeTruthy();
  });

  it("gives an item of a type without a tab its own card", async () => {
    mocked.claudemodeInventory.mockResolvedValue(readable({ artifactList: [agent, { id: "h", type: "hook", name: "pre-commit", scope: "global" }] }));
    const { container } = render(<ClaudeSetupScreen />);
    await screen.findByText("Your setup");
    const cards = [...container.querySelectorAll(".cs-type-card")].map((c) => c.textContent);
    expect(cards).toEqual([expect.stringContaining("Agents"), "•hook 1"]);
    expect(screen.queryByRole("tab", { name: "hook" })).toBeNull();
  });

  it("counts tokens, plugins and fixes", async () => {
    mocked.claudemodeInventory.mockResolvedValue(readable({
      plugins: [{ key: "a", enabled: true }, { key: "b", enabled: false }], actions: [{ id: "x", title: "Trim it", fix: "prompt", prompt: "p" }],
    }));
    render(<ClaudeSetupScreen />);
    expect(await screen.findByText("~1.5k")).toBeTruthy();
    expect(screen.getByText("Loaded into every Claude Code session: CLAUDE.md 1.5k, your agents, skills and commands 20. Each project's own memory comes on top.")).toBeTruthy();
    expect(screen.getByText("plugin switched on")).toBeTruthy();
    expect(screen.getByText("1 more installed but switched off.")).toBeTruthy();
    expect(screen.getByText("thing worth fixing")).toBeTruthy();
  });
});

describe("hiding items from Tavro", () => {
  it("excludes a skill as its folder and shows it hidden once the store holds that folder", async () => {
    mocked.claudemodeInventory.mockResolvedValue(readable());
    mocked.addIgnore.mockResolvedValue({ ...emptyStore, folders: ["/h/.claude/skills/pdf"] });
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("button", { name: /^Skills/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Exclude from Tavro" }));
    await screen.findByRole("button", { name: "Show hidden (1)" });
    expect(mocked.addIgnore).toHaveBeenCalledWith("/h/.claude/skills/pdf", "folder");
    expect(screen.queryByText("pdf")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Show hidden (1)" }));
    expect(await screen.findByText("hidden from Tavro")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Show in Tavro" })).toBeTruthy();
  });

  it.each<[string, () => void]>([
    ["a rejection", () => mocked.addIgnore.mockRejectedValue("path is outside the allowed folders")],
    ["an answer without lists", () => mocked.addIgnore.mockResolvedValue({ unavailable: true })],
  ])("%s leaves the item in view with the notice", async (_, answer) => {
    answer();
    mocked.claudemodeInventory.mockResolvedValue(readable());
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("tab", { name: "Agents" }));
    fireEvent.click(await screen.findByRole("button", { name: "Exclude from Tavro" }));
    expect(await screen.findByText("Could not exclude that item. Try again.")).toBeTruthy();
    expect(mocked.addIgnore).toHaveBeenCalledWith(agent.path, "file");
    expect(screen.getByText("reviewer")).toBeTruthy();
  });
});

describe("searching and findings", () => {
  const finding = { key: "broken:/h/.claude/agents/reviewer.md", kind: "broken", severity: "warn", summary: "reviewer does not load", artifacts: [agent] };

  it("a search on the Overview shows the browse view with the findings open; clearing returns to the overview", async () => {
    mocked.claudemodeInventory.mockResolvedValue(readable({ findings: [finding] }));
    render(<ClaudeSetupScreen />);
    const field = await screen.findByRole("textbox", { name: "Search your Claude setup" });
    expect(field.getAttribute("placeholder")).toBe("Search 3 items by name, type, project or path…");
    fireEvent.change(field, { target: { value: "  REVIEW " } });
    expect(await screen.findByText("reviewer does not load")).toBeTruthy();
    expect(screen.getByText("1 match")).toBeTruthy();
    expect(screen.queryByText("Your setup")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Clear search" }));
    expect(await screen.findByText("Your setup")).toBeTruthy();
  });

  it("says when nothing matches, and Clear filters goes back", async () => {
    mocked.claudemodeInventory.mockResolvedValue(readable());
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("tab", { name: "Agents" }));
    fireEvent.change(screen.getByRole("textbox"), { target: { value: "zzz" } });
    const empty = await screen.findByText((_, el) => el?.tagName === "P" && el.textContent === "No items match “zzz” in Agents.");
    expect(within(empty).getByText("“zzz”").tagName).toBe("B");
    fireEvent.click(screen.getByRole("button", { name: "Clear filters" }));
    expect(await screen.findByText("Your setup")).toBeTruthy();
  });

  it("dismissing a finding drops it without a reload; a refusal keeps it with the notice", async () => {
    mocked.claudemodeInventory.mockResolvedValue(readable({ findings: [finding, { ...finding, key: "k2", summary: "second" }] }));
    mocked.claudemodeAction.mockResolvedValueOnce({ ok: true }).mockResolvedValueOnce({ ok: false, error: "database is locked" });
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("tab", { name: "Agents" }));
    fireEvent.click(await screen.findByRole("button", { name: /Findings by Tavro · 2/ }));
    const first = screen.getByText("reviewer does not load").closest(".cs-finding") as HTMLElement;
    fireEvent.click(within(first).getByRole("button", { name: "Dismiss" }));
    await waitFor(() => expect(screen.queryByText("reviewer does not load")).toBeNull());
    expect(mocked.claudemodeAction).toHaveBeenCalledWith("dismiss", finding.key);
    fireEvent.click(within(screen.getByText("second").closest(".cs-finding") as HTMLElement).getByRole("button", { name: "Dismiss" }));
    expect(await screen.findByText("database is locked")).toBeTruthy();
    expect(screen.getByText("second")).toBeTruthy();
    expect(mocked.claudemodeInventory).toHaveBeenCalledTimes(1);
  });

  it("opens an item in the read-only viewer", async () => {
    mocked.claudemodeInventory.mockResolvedValue(readable());
    mocked.readFile.mockResolvedValue({ name: "reviewer.md", content: "---\nname: reviewer\n---" });
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("tab", { name: "Agents" }));
    fireEvent.click(screen.getByRole("button", { name: "View" }));
    expect(await screen.findByText(/name: reviewer/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("plugins", () => {
  const plugins = [
    { key: "lint@m", name: "lint", enabled: true, canToggle: true, detectable: false },
    { key: "fmt@m", name: "fmt", enabled: false, canToggle: true },
  ];

  it("a plugin switched off from the list keeps its row in the main list", async () => {
    mocked.claudemodeInventory.mockResolvedValueOnce(readable({ plugins }))
      .mockResolvedValue(readable({ plugins: plugins.map((p) => ({ ...p, enabled: false })) }));
    mocked.claudemodeAction.mockResolvedValue({ ok: true, names: ["lint"] });
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("switch", { name: "Switch off lint" }));
    expect(await screen.findByRole("switch", { name: "Switch on lint" })).toBeTruthy();
    expect(mocked.claudemodeAction).toHaveBeenCalledWith("pluginOff", "lint@m");
    expect(screen.getByRole("button", { name: "▸ 1 switched off" })).toBeTruthy();
    expect(screen.queryByText("No plugins are switched on.")).toBeNull();
  });

  it("a group switched off from a fix offers the undo naming how many were switched", async () => {
    const seven = Array.from({ length: 7 }, (_, i) => ({ key: `p${i}@m`, name: `p${i}`, tokens: 100 }));
    mocked.claudemodeInventory.mockResolvedValue(readable({
      actions: [{ id: "unused", findingKind: "unused-plugins", title: "Switch off unused plugins", fix: "plugins", plugins: seven }],
    }));
    const switched = { ok: true, names: seven.map((p) => p.name) };
    mocked.claudemodeAction.mockResolvedValueOnce(switched).mockResolvedValueOnce(switched);
    render(<ClaudeSetupScreen />);
    expect(await screen.findByText("p0, p1, p2, p3, p4, p5, and 1 more.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Switch off 7 plugins" }));
    expect(await screen.findByText("Switched off 7 plugins. Takes effect in your next Claude Code session.")).toBeTruthy();
    expect(mocked.claudemodeAction).toHaveBeenCalledWith("pluginOff", seven.map((p) => p.key).join(","));
    fireEvent.click(screen.getByRole("button", { name: "Undo" }));
    await waitFor(() => expect(screen.queryByText(/^Switched off 7 plugins/)).toBeNull());
    expect(mocked.claudemodeAction).toHaveBeenLastCalledWith("pluginOn", seven.map((p) => p.key).join(","));
  });

  it.each<[string, () => void, string]>([
    ["an ok-false answer", () => mocked.claudemodeAction.mockResolvedValue({ ok: false, error: "settings.json is not valid JSON" }), "settings.json is not valid JSON"],
    ["the not-running answer", () => mocked.claudemodeAction.mockResolvedValue({ unavailable: true }), "Tavro could not change that plugin."],
    ["a rejection", () => mocked.claudemodeAction.mockRejectedValue("missing field `key`"), "missing field `key`"],
  ])("%s of a switch shows the notice and offers no undo", async (_, answer, text) => {
    answer();
    mocked.claudemodeInventory.mockResolvedValue(readable({ actions: [{ id: "u", fix: "plugins", title: "t", plugins: [{ key: "a", name: "a" }, { key: "b", name: "b" }] }] }));
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("button", { name: "Switch off 2 plugins" }));
    expect(await screen.findByText(text)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Undo" })).toBeNull();
  });
});

describe("moving the setup", () => {
  it("hands the transfer card every own item and the MCP servers, hidden ones included", async () => {
    const mcp = { id: "cc:db", type: "mcp-config", name: "db", scope: "claude-code", path: "/h/.claude.json" };
    mocked.claudemodeInventory.mockResolvedValue(readable({ artifactList: [agent, mcp, { ...agent, id: "p", scope: "plugin:kit" }] }));
    mocked.getIgnore.mockResolvedValue({ ...emptyStore, files: [agent.path] });
    render(<ClaudeSetupScreen />);
    fireEvent.click(await screen.findByRole("button", { name: "Move your setup" }));
    const props = JSON.parse((await screen.findByTestId("transfer")).textContent ?? "");
    expect(props.artifacts.map((a: { id: string }) => a.id)).toEqual(["a", "cc:db"]);
    expect(props.mcpServers).toEqual([{ name: "db", target: "claude-code" }]);
    fireEvent.click(screen.getByRole("button", { name: "← Back to your setup" }));
    expect(await screen.findByText("Your setup")).toBeTruthy();
  });
});
