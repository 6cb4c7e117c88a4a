import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { botsList, fakeRoutes, heldAnswer, listedBot } from "../../testing/botRoutes";
import { AppsToolsPage } from "./AppsToolsPage";
import { CLAUDE_CONNECTORS_URL } from "./appsText";
import { ClaudeAppsTab } from "./ClaudeAppsTab";
import { modelView } from "../ai/aiFixtures";

const SERVERS = [
  { name: "gmail", status: "connected", tools: [{ name: "search" }, { name: "send" }] },
  { name: "claude.ai Google Drive", status: "needs-auth", tools: [] },
  { name: "linear", status: "needs-auth", tools: [] },
  { name: "sentry", status: "failed", tools: [] },
];
const base = { bots_connectors_imported: () => ({ servers: [] }), bots_list: () => botsList([listedBot({ id: "b1" })]), bots_model_get: () => modelView() };

describe("the Apps and tools page", () => {
  it("shows each app with its state and the button that fixes it", async () => {
    render(<AppsToolsPage call={fakeRoutes({ ...base, bots_connectors: () => ({ servers: SERVERS }) })} />);
    const row = async (name: string) => (await screen.findByText(name)).closest(".b-row") as HTMLElement;
    expect(within(await row("Gmail")).getByText("2 actions")).toBeTruthy();
    expect(within(await row("Google Drive")).getByText("Needs you to connect it in Claude")).toBeTruthy();
    expect(within(await row("Google Drive")).getByRole("button", { name: "Connect" })).toBeTruthy();
    expect(within(await row("Linear")).queryByRole("button")).toBeNull();
    expect(within(await row("Sentry")).getByRole("button", { name: "Retry" })).toBeTruthy();
  });

  it("shows the route's error rather than an empty list, and keeps only the latest answer", async () => {
    const first = heldAnswer<unknown>();
    const answers = [() => first.promise, () => ({ servers: [], error: { message: "Claude Code is not signed in." } })];
    const call = fakeRoutes({ ...base, bots_connectors: () => answers.shift()!() });
    render(<AppsToolsPage call={call} />);
    expect(screen.getByText("Looking at your Claude Code…")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    expect(await screen.findByText("Claude Code is not signed in.")).toBeTruthy();
    await act(async () => first.release({ servers: SERVERS }));
    expect(screen.queryByText("Gmail")).toBeNull();
    expect(call).toHaveBeenLastCalledWith("bots_connectors", { fresh: true });
  });

  it.each([
    [true, true],
    [false, false],
    [null, false],
  ])("with AI apps allowed %s shows the Import bots row: %s", async (aiAppsOk, shown) => {
    const open = vi.fn();
    render(<AppsToolsPage call={fakeRoutes({ ...base, bots_connectors: () => ({ servers: [] }) })} aiAppsOk={aiAppsOk} onOpenSection={open} />);
    expect(await screen.findByText("No apps connected yet.")).toBeTruthy();
    expect(!!screen.queryByText("Bring in bots from Grok Bot or skills from Claude")).toBe(shown);
    if (shown) {
      fireEvent.click(screen.getByRole("button", { name: "Import" }));
      expect(open).toHaveBeenCalledWith("import");
    }
  });
});

describe("the Your bots use tab", () => {
  it("folds the waiting apps and shows what fixes each", async () => {
    const call = fakeRoutes({ bots_connectors: () => ({ servers: SERVERS.slice(0, 3) }) });
    render(<ClaudeAppsTab call={call} />);
    expect((await screen.findByTitle("Gmail is connected")).textContent).toContain("Gmail");
    fireEvent.click(screen.getByRole("button", { name: "2 more apps in Claude need a sign-in" }));
    expect(screen.getByRole("button", { name: "Connect" }).title).toBe("Opens Claude in your browser to connect Google Drive");
    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
    expect(screen.getByText("Open Claude Code, type /mcp, pick Linear and sign in. Then tap Refresh here.")).toBeTruthy();
  });

  it("looks again, fresh, when the window comes back from the browser", async () => {
    const call = fakeRoutes({ bots_connectors: () => ({ servers: [] }) });
    const { unmount } = render(<ClaudeAppsTab call={call} />);
    fireEvent.click(await screen.findByRole("button", { name: "Open Claude connectors" }));
    expect(screen.getByRole("status").textContent).toBe("Connect it in your browser, then come back. Tavro checks again by itself.");
    await act(async () => window.dispatchEvent(new Event("focus")));
    await waitFor(() => expect(call).toHaveBeenLastCalledWith("bots_connectors", { fresh: true }));
    expect(screen.queryByRole("status")).toBeNull();
    unmount();
    expect(call.mock.calls.filter(([route]) => route === "bots_connectors")).toHaveLength(2);
  });

  it("shows a failed list as its error", async () => {
    render(<ClaudeAppsTab call={fakeRoutes({})} />);
    expect(await screen.findByText("not available: bots_connectors is not part of this build yet")).toBeTruthy();
  });
});

it("opens Claude's connector settings and stops waiting when the browser could not be opened", async () => {
  const open = vi.fn(async () => { throw new Error("no browser"); });
  const { useClaudeApps } = await import("./useClaudeApps");
  function Probe() {
    const claude = useClaudeApps(fakeRoutes({ bots_connectors: () => ({ servers: [] }) }), open);
    return <button type="button" onClick={claude.connectInBrowser}>{claude.waiting ? "waiting" : "idle"}</button>;
  }
  render(<Probe />);
  fireEvent.click(screen.getByRole("button", { name: "idle" }));
  expect(open).toHaveBeenCalledWith(CLAUDE_CONNECTORS_URL);
  expect(await screen.findByRole("button", { name: "idle" })).toBeTruthy();
});
