import { act, cleanup, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { MarketplaceScreen } from "../marketplace/MarketplaceScreen";
import { BotsMemoryPage } from "../memories/BotsMemoryPage";
import { SupportDialog } from "../support/SupportDialog";
import { botsList, checkedAnswer, listedBot } from "../testing/botRoutes";
import { enterPreview, resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, SCREEN_LOADED } from "../testing/shellModule";
import { NO_OTHER_SCREENS, OtherScreensProvider } from "../ui/otherScreens";
import { BotsApp, type BotsAppProps } from "./BotsApp";
import { modelView } from "../settings/ai/aiFixtures";

// A busy machine renders slowly; no check here depends on timing.
configure({ asyncUtilTimeout: 5000 });

const NOW = Date.now();
const SUNNY = listedBot({ id: "sunny", name: "Sunny", is_standard: true, role: "Your chief of staff" });
const SCOUT = listedBot({ id: "scout", name: "Scout", role: "Finds venues" });

type Routes = Record<string, (args: Record<string, any>) => unknown>;

function fakeWrapper(overrides: Routes = {}) {
  const calls: [string, Record<string, any>][] = [];
  const routes: Routes = {
    bots_ensure_standard: () => SUNNY,
    bots_list: () => checkedAnswer("bots_list", botsList([SUNNY, SCOUT])),
    bots_threads_overview: () => ({ bots: {}, at: NOW }),
    bots_messages: ({ id }) =>
      id === "sunny"
        ? [
            { id: 1, role: "user", text: "Hey, can you please check the invoices from March?", run_id: "r1", created_at: NOW - 60_000, data: { run_id: "r1" } },
            { id: 2, role: "assistant", text: "On it", run_id: "r1", created_at: NOW - 50_000, data: {} },
            { id: 3, role: "user", text: "Draft the weekly update", run_id: "r2", created_at: NOW - 40_000, data: { run_id: "r2" } },
          ]
        : [],
    bots_runstate: () => ({ live: null, running: [], queued: [], asks: [] }),
    bots_jobs: () => [],
    bots_approvals_list: () => ({ items: [], content: { sets: [] } }),
    bots_claude_status: () => ({ ok: true }),
    ...overrides,
  };
  const call = vi.fn(async (route: string, args: Record<string, any> = {}) => {
    calls.push([route, args]);
    const answer = routes[route];
    if (!answer) throw new Error(`no route ${route}`);
    return answer(args);
  });
  return { call, calls };
}

const props = { theme: "light" as const, setTheme: () => {}, aiMode: "local" as const, setAiMode: () => {}, replayOnboarding: () => {} };

beforeEach(() => localStorage.clear());
afterEach(resetPage);

// The screens the bots interface opens are the real ones, as the shell hands them down.
const renderApp = (appProps: BotsAppProps) => render(
  <OtherScreensProvider screens={{ ...NO_OTHER_SCREENS, BotsMemoryPage, MarketplaceScreen, SupportDialog }}>
    <BotsApp {...appProps} />
  </OtherScreensProvider>,
);

async function mount(overrides: Routes = {}) {
  const wrapper = fakeWrapper(overrides);
  renderApp({ ...props, call: wrapper.call });
  await screen.findByRole("button", { name: /^Check the invoices from March,/ }, SCREEN_LOADED);
  return wrapper;
}

describe("BotsApp against a fake wrapper", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("asks for the standard bot before the first list, opens it and lists its threads", async () => {
    const { calls } = await mount();
    const routes = calls.map(([r]) => r);
    expect(routes.indexOf("bots_ensure_standard")).toBeLessThan(routes.indexOf("bots_list"));
    expect(localStorage.getItem("tavro-bots-active")).toBe("sunny");
    expect(screen.getByRole("button", { name: /Draft the weekly update, Done/ })).toBeTruthy();
    expect(calls).toContainEqual(["bots_messages", { id: "sunny", limit: 120 }]);
    expect(screen.getByRole("button", { name: "Show details" })).toBeTruthy();
    expect(document.querySelector('[data-region="timeline"][aria-label^="Chat with "]')).toBeTruthy();
  });

  it("folding the bot's threads away in the rail brings the task strip up", async () => {
    const working = (id: number, run: string, text: string) => [
      { id, role: "user", text, run_id: run, created_at: NOW - 60_000 + id, data: { run_id: run } },
      { id: id + 1, role: "assistant", text: "", run_id: run, created_at: NOW - 50_000 + id, data: { streaming: true } },
    ];
    const w = fakeWrapper({
      bots_messages: ({ id }) => (id === "sunny" ? [...working(1, "r1", "Check the invoices from March"), ...working(3, "r2", "Draft the weekly update")] : []),
      bots_runstate: () => ({ live: { run_id: "r1", started_at: NOW - 50_000, followups: [] }, running: [{ run_id: "r2", started_at: NOW - 40_000, followups: [] }], queued: [], asks: [] }),
    });
    renderApp({ ...props, call: w.call });
    const hide = await screen.findByRole("button", { name: "Hide Sunny's threads" }, SCREEN_LOADED);
    await screen.findByRole("button", { name: "2 threads working" });
    expect(screen.queryByRole("tablist", { name: "Your tasks" })).toBeNull();
    fireEvent.click(hide);
    const strip = await screen.findByRole("tablist", { name: "Your tasks" });
    expect(within(strip).getAllByRole("tab").length).toBe(2);
  });

  it("a pin whose route fails is taken back and the error shown", async () => {
    await mount({ bots_thread_pin: () => { throw new Error("zelko not running"); } });
    const row = screen.getByRole("button", { name: /^Check the invoices from March,/ });
    fireEvent.contextMenu(row);
    fireEvent.click(screen.getByRole("menuitem", { name: "Pin" }));
    expect(await screen.findByText("zelko not running")).toBeTruthy();
    expect(screen.getByRole("button", { name: /^Check the invoices from March,/ }).getAttribute("aria-label")).not.toMatch(/pinned/);
  });

  it("a pin that works shows at once", async () => {
    const { calls } = await mount({ bots_thread_pin: () => null });
    fireEvent.contextMenu(screen.getByRole("button", { name: /^Check the invoices from March,/ }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Pin" }));
    await waitFor(() => expect(screen.getByRole("button", { name: /Check the invoices from March, Done, pinned/ })).toBeTruthy());
    expect(calls).toContainEqual(["bots_thread_pin", { id: "sunny", runs: ["r1"], on: true }]);
  });

  it("Ctrl with the Digit2 key (French layout) opens the second bot of the rail", async () => {
    await mount();
    act(() => void fireEvent.keyDown(window, { key: "é", code: "Digit2", ctrlKey: true }));
    await waitFor(() => expect(localStorage.getItem("tavro-bots-active")).toBe("scout"));
    expect(document.querySelector('[data-bot="scout"]')?.closest(".b-bot-wrap")?.className).toMatch(/current/);
  });

  it("? opens the shortcut sheet and Escape closes it", async () => {
    await mount();
    fireEvent.keyDown(document.body, { key: "?" });
    const sheet = await screen.findByRole("dialog", { name: "Keyboard shortcuts" });
    expect(within(sheet).getByText("Search bots, threads and notes")).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Keyboard shortcuts" })).toBeNull());
  });

  it("Ctrl + zooms the chat text and says so", async () => {
    await mount();
    fireEvent.keyDown(window, { key: "+", ctrlKey: true });
    expect(await screen.findByText("Chat text 110%")).toBeTruthy();
    expect(localStorage.getItem("tavro.chatZoom")).toBe("1.1");
    fireEvent.keyDown(window, { key: "0", ctrlKey: true });
    expect(await screen.findByText("Chat text 100%")).toBeTruthy();
    expect(localStorage.getItem("tavro.chatZoom")).toBeNull();
  });

  it("the rail opens the marketplace, whose installed bot is then opened in its chat", async () => {
    const { calls } = await mount({
      bots_market_catalog: () => ({ bots: [{ id: "m-scout", name: "Market Scout", tagline: "Finds venues", category: "Research" }] }),
      bots_market_owned: () => ({ signedIn: true, purchases: [] }),
      bots_market_install: () => ({ id: "scout", version: "1.0.0" }),
    });
    fireEvent.click(screen.getByRole("button", { name: "Marketplace" }));
    fireEvent.click(await screen.findByRole("button", { name: "Market Scout: Finds venues" }, SCREEN_LOADED));
    const listsBefore = calls.filter(([r]) => r === "bots_list").length;
    fireEvent.click(screen.getByRole("button", { name: "Install Market Scout" }));
    fireEvent.click(await screen.findByRole("button", { name: "Open Market Scout" }));
    await waitFor(() => expect(localStorage.getItem("tavro-bots-active")).toBe("scout"));
    expect(calls.filter(([r]) => r === "bots_list").length).toBeGreaterThan(listsBefore);
    expect(screen.queryByRole("button", { name: "Open Market Scout" })).toBeNull();
  });

  it("when every route fails the shell still draws its rail and screens", async () => {
    const failing = vi.fn(async () => {
      throw new Error("Bots run inside the Tavro desktop app.");
    });
    renderApp({ ...props, call: failing });
    expect(await screen.findByRole("navigation", { name: "Bots" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Memory" }));
    expect(await screen.findByRole("heading", { name: "Memory" }, SCREEN_LOADED)).toBeTruthy();
  });

  it("the search palette finds a thread and a message of a known bot, and opens the thread", async () => {
    const summary = (bot_id: string, run: string, title: string) =>
      ({ bot_id, run, runs: [run], title, status: "done", end: "ok", unread: false, closed: false, at: NOW - 40_000, asked_by: null });
    await mount({
      bots_search: () => ({ results: [
        { id: 3, bot_id: "sunny", role: "user", text: "Draft the weekly update", run_id: "r2", created_at: NOW - 40_000, data: { run_id: "r2" } },
      ] }),
      bots_threads_search: () => ({ threads: [summary("sunny", "r2", "Draft the weekly update"), summary("deleted", "x", "Lost thread")] }),
    });
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    const field = await screen.findByRole("textbox", { name: "Search bots, threads and chats" });
    fireEvent.change(field, { target: { value: "weekly" } });
    const hit = await screen.findByText("Sunny · Done");
    const chats = within(screen.getByRole("listbox", { name: "Results" })).getByText("Chats").closest("li")!;
    expect(within(chats).getByText("Draft the weekly update")).toBeTruthy();
    expect(screen.queryByText("Lost thread")).toBeNull();
    fireEvent.click(hit);
    await waitFor(() => expect(screen.getByRole("button", { name: /^Draft the weekly update,/ }).getAttribute("aria-current")).toBe("true"));
  });

  it("Ctrl+K opens the bots palette only while the chat is in front, never later over another screen", async () => {
    await mount({ bots_model_get: () => modelView() });
    fireEvent.click(screen.getByRole("button", { name: "Account" }));
    fireEvent.click(within(screen.getByRole("menu", { name: "Account" })).getByRole("menuitem", { name: "Settings" }));
    const nav = await screen.findByRole("navigation", { name: "Settings" });
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    fireEvent.click(within(nav).getByRole("button", { name: "Back to bots" }));
    expect(await screen.findByRole("navigation", { name: "Bots" })).toBeTruthy();
    expect(screen.queryByRole("textbox", { name: "Search bots, threads and chats" })).toBeNull();
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(await screen.findByRole("textbox", { name: "Search bots, threads and chats" })).toBeTruthy();
  });

  it("the rail's account menu opens settings on Account, and a settings link to a screen opens that screen", async () => {
    await mount({ bots_claude_status: () => ({ ok: false, error: { code: "not_signed_in" } }), bots_model_get: () => modelView() });
    fireEvent.click(screen.getByRole("button", { name: "Account" }));
    fireEvent.click(within(screen.getByRole("menu", { name: "Account" })).getByRole("menuitem", { name: "Settings" }));
    const nav = await screen.findByRole("navigation", { name: "Settings" });
    expect(within(nav).getByRole("button", { name: "Account" }).getAttribute("aria-current")).toBe("page");
    fireEvent.click(within(nav).getByRole("button", { name: "Routines" }));
    expect(await screen.findByRole("navigation", { name: "Bots" })).toBeTruthy();
    expect(document.querySelector(".b-app")?.getAttribute("data-screen")).toBe("routines");
  });

  it("the Claude banner shows only when a bot's choice needs Claude Code", async () => {
    const status = (needed: boolean) => ({
      ok: false, version: null, summary: "", steps: [], needed,
      error: { code: "not_installed", action: "install", message: "Claude Code is not installed on this computer.", hint: "" },
    });
    await mount({ bots_claude_status: () => status(false), bots_model_get: () => modelView() });
    await screen.findByRole("navigation", { name: "Bots" });
    expect(screen.queryByText("Your bots need Claude Code on this computer.")).toBeNull();
    cleanup();
    await mount({ bots_claude_status: () => status(true), bots_model_get: () => modelView() });
    expect(await screen.findByText("Your bots need Claude Code on this computer.")).toBeTruthy();
  });

  it("settings show the Outlook section to preview users when our server says drafts are on", async () => {
    enterPreview("internal");
    await mount({ bots_outlook_status: () => ({ available: true, platform: "linux" }) });
    fireEvent.click(screen.getByRole("button", { name: "Account" }));
    fireEvent.click(within(screen.getByRole("menu", { name: "Account" })).getByRole("menuitem", { name: "Settings" }));
    const nav = await screen.findByRole("navigation", { name: "Settings" });
    fireEvent.click(await within(nav).findByRole("button", { name: "Outlook" }));
    expect(await screen.findByRole("heading", { name: "Outlook" })).toBeTruthy();
  });

  it("the Claude banner's Set up opens settings at AI and models", async () => {
    await mount({ bots_claude_status: () => ({ ok: false, needed: true, error: { code: "not_signed_in" } }), bots_model_get: () => modelView() });
    fireEvent.click(await screen.findByRole("button", { name: "Set up" }));
    const nav = await screen.findByRole("navigation", { name: "Settings" });
    expect(within(nav).getByRole("button", { name: "AI and models" }).getAttribute("aria-current")).toBe("page");
    fireEvent.click(within(nav).getByRole("button", { name: "Back to bots" }));
    expect(await screen.findByRole("navigation", { name: "Bots" })).toBeTruthy();
  });
});
