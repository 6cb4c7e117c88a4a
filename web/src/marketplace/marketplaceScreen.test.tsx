import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { botsProgram, failing, flush, type Route, routeArgs } from "./marketTesting";
import { listingStatusLabel, miniTurn } from "./marketModel";

let routes: Record<string, Route> = {};
const answerer = botsProgram(() => routes);

const bot = (id: string, more: Record<string, unknown> = {}) => ({
  id, name: id, tagline: `${id} does things`, category: "Finance", version: "1.0.0", priceCents: 0, capabilities: [],
  samples: [], demo: [], tools: [{ name: "Claude Code", required: true }], ...more,
});
const featured = bot("Pitch Deck", {
  category: "Sales", priceCents: 2900, samples: [{ type: "image", src: "https://cdn.example/1.png", caption: "A slide" }],
  demo: [{ role: "user", text: "Make my deck" }, { role: "bot", text: "Here it is" }],
});
const owned = (purchases: unknown[]) => () => ({ signedIn: true, purchases });

async function openScreen(extra: Partial<Record<string, any>> = {}) {
  const { module, invoke } = await loadInShell(() => import("./MarketplaceScreen"), answerer);
  const props = {
    toast: vi.fn(), signIn: vi.fn(), onInstalled: vi.fn(), onOpenBot: vi.fn(), open: vi.fn(async () => ({})), ...extra,
  };
  render(<module.MarketplaceScreen {...props} />);
  await flush();
  const sent = (route: string) => routeArgs(invoke, route);
  return { props, sent };
}

beforeEach(() => {
  routes = {
    bots_market_catalog: () => ({ bots: [bot("Invoice Chaser", { capabilities: ["Chases unpaid invoices"] }), featured] }),
    bots_market_owned: () => ({ signedIn: false, purchases: [] }),
  };
});
afterEach(() => resetPage());

describe("browsing the marketplace", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("shows category chips only for two categories or more", async () => {
    routes.bots_market_catalog = () => ({ bots: [bot("A"), bot("B")] });
    await openScreen();
    expect(screen.getByRole("button", { name: "A: A does things" })).toBeTruthy();
    expect(screen.queryByRole("group", { name: "Category" })).toBeNull();
  });

  it("features a priced bot with samples and a demo, and puts it back in the grid while searching", async () => {
    await openScreen();
    expect(screen.getByRole("region", { name: "Featured: Pitch Deck" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Pitch Deck: Pitch Deck does things" })).toBeNull();
    expect(within(screen.getByRole("group", { name: "Category" })).getAllByRole("button").map((b) => b.textContent))
      .toEqual(["All bots", "Finance", "Sales"]);

    fireEvent.change(screen.getByLabelText("Search bots"), { target: { value: "deck" } });
    expect(screen.queryByRole("region", { name: /Featured/ })).toBeNull();
    expect(screen.getByRole("button", { name: "Pitch Deck: Pitch Deck does things" })).toBeTruthy();
  });

  it("finds a bot by its capabilities, and offers to show all when nothing matches", async () => {
    await openScreen();
    fireEvent.change(screen.getByLabelText("Search bots"), { target: { value: "INVOICES" } });
    expect(screen.getByRole("button", { name: /^Invoice Chaser:/ })).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Search bots"), { target: { value: "nothing like this" } });
    expect(screen.getByText("No bots match")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Show all bots" }));
    expect(screen.getByRole("button", { name: /^Invoice Chaser:/ })).toBeTruthy();
  });

  it("shows a failed catalog as failed on browse and owned, never as an empty marketplace", async () => {
    routes.bots_market_catalog = failing("The team server did not answer.");
    routes.bots_market_owned = failing("not signed in");
    await openScreen();
    expect(screen.getByRole("alert").textContent).toBe("Could not load the marketplace. The team server did not answer.");
    expect(screen.queryByText("No bots match")).toBeNull();
    fireEvent.click(screen.getByRole("tab", { name: "Owned" }));
    expect(screen.getByRole("alert").textContent).toContain("The team server did not answer.");
  });

  it("without a team server asks for a team account and leads to where one is set up", async () => {
    routes.bots_market_catalog = () => ({ bots: [], teamServer: false });
    const { props } = await openScreen();
    expect(screen.getByRole("heading", { name: "The marketplace needs a Tavro team account" })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.queryByText("No bots match")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Set up an account" }));
    expect(props.signIn).toHaveBeenCalled();
  });

  it("cuts long demo turns for the featured card", () => {
    expect(miniTurn("a".repeat(150))).toBe("a".repeat(150));
    expect(miniTurn(`${"a".repeat(146)}  ${"b".repeat(10)}`)).toBe(`${"a".repeat(146)}...`);
  });
});

describe("card covers on hover", { timeout: LOAD_TIMEOUT_MS }, () => {
  const images = ["a", "b", "c"].map((n) => ({ type: "image", src: `https://cdn.example/${n}.png`, caption: n }));
  const media = (queries: string[]) => (query: string) => ({ matches: queries.includes(query) }) as MediaQueryList;
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it.each([
    ["a fine pointer that hovers", ["(hover: hover) and (pointer: fine)"], "https://cdn.example/b.png"],
    ["reduced motion", ["(hover: hover) and (pointer: fine)", "(prefers-reduced-motion: reduce)"], "https://cdn.example/a.png"],
    ["a touch screen", [], "https://cdn.example/a.png"],
  ])("with %s the images cycle or stay", async (_case, queries, shown) => {
    vi.stubGlobal("matchMedia", media(queries));
    routes.bots_market_catalog = () => ({ bots: [bot("Slides", { samples: images })] });
    await openScreen();
    vi.useFakeTimers();
    const card = screen.getByRole("button", { name: /^Slides:/ });
    fireEvent.mouseEnter(card);
    act(() => vi.advanceTimersByTime(1100));
    expect(card.querySelector("img")?.getAttribute("src")).toBe(shown);
    fireEvent.mouseLeave(card);
    expect(card.querySelector("img")?.getAttribute("src")).toBe("https://cdn.example/a.png");
  });
});

describe("getting a bot", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("opens a copy installed on an earlier visit, named by the library entry", async () => {
    routes.bots_market_owned = owned([{ botId: "Invoice Chaser", installedId: "bot-7", version: "1.0.0" }]);
    const { props, sent } = await openScreen();
    fireEvent.click(screen.getByRole("button", { name: /^Invoice Chaser:/ }));
    fireEvent.click(within(screen.getByRole("complementary", { name: "Get this bot" })).getByRole("button", { name: "Open Invoice Chaser" }));
    expect(props.onOpenBot).toHaveBeenCalledWith("bot-7");
    expect(sent("bots_market_install")).toEqual([]);
  });

  it("installs, then offers to open the new copy", async () => {
    routes.bots_market_install = ({ botId }) => ({ id: `copy-of-${botId}`, version: "1.0.0" });
    const { props, sent } = await openScreen();
    fireEvent.click(screen.getByRole("button", { name: /^Invoice Chaser:/ }));
    fireEvent.click(screen.getByRole("button", { name: "Install Invoice Chaser" }));
    await flush();
    expect(sent("bots_market_install")).toEqual([{ botId: "Invoice Chaser" }]);
    expect(props.onInstalled).toHaveBeenCalledWith("copy-of-Invoice Chaser");
    fireEvent.click(screen.getByRole("button", { name: "Open Invoice Chaser" }));
    expect(props.onOpenBot).toHaveBeenCalledWith("copy-of-Invoice Chaser");
  });

  it("shows a failed install in the get panel on the bot page and as a toast in the library list", async () => {
    routes.bots_market_install = failing("This bot is not free: buy it first.");
    routes.bots_market_owned = owned([{ botId: "Invoice Chaser", installedId: null }]);
    const { props } = await openScreen();
    fireEvent.click(screen.getByRole("button", { name: /^Invoice Chaser:/ }));
    fireEvent.click(screen.getByRole("button", { name: "Install Invoice Chaser" }));
    await flush();
    expect(within(screen.getByRole("complementary", { name: "Get this bot" })).getByRole("alert").textContent)
      .toBe("This bot is not free: buy it first.");
    expect(props.onInstalled).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: "Marketplace" }));
    fireEvent.click(screen.getByRole("tab", { name: "Owned · 1" }));
    fireEvent.click(screen.getByRole("button", { name: "Install" }));
    await flush();
    expect(props.toast).toHaveBeenCalledWith("This bot is not free: buy it first.");
  });

  it.each([
    [["instructions.md"], "Updated to v1.1.0. Your edited files are in update-backups."],
    [[], "Updated to v1.1.0."],
  ])("an update that kept %j says %j", async (keptCopies, toast) => {
    routes.bots_market_owned = owned([{ botId: "Invoice Chaser", installedId: "bot-7", updateAvailable: true }]);
    routes.bots_market_update = () => ({ id: "bot-7", version: "1.1.0", keptCopies });
    const { props, sent } = await openScreen();
    fireEvent.click(screen.getByRole("tab", { name: "Owned · 1" }));
    const asked = sent("bots_market_owned").length;
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    await flush();
    expect(props.toast).toHaveBeenCalledWith(toast);
    expect(props.onInstalled).toHaveBeenCalledWith("bot-7");
    expect(sent("bots_market_owned").length).toBe(asked + 1);
  });
});

describe("rating a bot", { timeout: LOAD_TIMEOUT_MS }, () => {
  const used = owned([{ botId: "Invoice Chaser", installedId: "bot-7", canRate: true, useCount: 3, myRating: null }]);

  it("sends 4 stars with a blank note as an empty text and folds to what the user gave", async () => {
    routes.bots_market_owned = used;
    routes.bots_market_rate = () => ({ rating: { avg: 4, count: 1 } });
    const { props, sent } = await openScreen();
    const before = sent("bots_market_catalog").length;
    fireEvent.click(screen.getByRole("radio", { name: "4 of 5" }));
    fireEvent.change(screen.getByPlaceholderText("Anything other buyers should know? Optional."), { target: { value: "   " } });
    fireEvent.click(screen.getByRole("button", { name: "Send rating" }));
    await flush();
    expect(sent("bots_market_rate")).toEqual([{ botId: "Invoice Chaser", stars: 4, note: "" }]);
    expect(props.toast).toHaveBeenCalledWith("Thanks. Your rating is in.");
    expect(sent("bots_market_catalog").length).toBe(before + 1);
    expect(screen.getByRole("button", { name: "You rated it ★★★★☆ of 5. Change" })).toBeTruthy();
  });

  it("keeps the form open with the route's text when the rating fails", async () => {
    routes.bots_market_owned = used;
    routes.bots_market_rate = failing("Install the bot before you rate it.");
    await openScreen();
    fireEvent.click(screen.getByRole("tab", { name: "Owned · 1" }));
    fireEvent.click(screen.getByRole("radio", { name: "2 of 5" }));
    fireEvent.click(screen.getByRole("button", { name: "Send rating" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Install the bot before you rate it.");
    expect(screen.getByRole("radiogroup", { name: "Your rating" })).toBeTruthy();
  });

  it("folds an earlier rating into the button that says it", async () => {
    routes.bots_market_owned = owned([{ botId: "Invoice Chaser", installedId: "bot-7", canRate: true, useCount: 3, myRating: 4 }]);
    await openScreen();
    fireEvent.click(screen.getByRole("tab", { name: "Owned · 1" }));
    expect(screen.getByRole("button", { name: "You rated it ★★★★☆ of 5. Change" })).toBeTruthy();
  });
});

describe("addresses from the catalog", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("opens a demo video or publisher page only when it is a web address", async () => {
    routes.bots_market_catalog = () => ({
      bots: [bot("Sly", { video: { url: "javascript:alert(1)" }, publisher: { name: "Sly Co", website: "file:///etc/passwd" } }),
        bot("Fair", { category: "Sales", video: { url: "https://www.loom.com/share/abc" }, publisher: { name: "Fair", website: "https://www.fair.example/about" } })],
    });
    const { props } = await openScreen();
    fireEvent.click(screen.getByRole("button", { name: /^Sly:/ }));
    fireEvent.click(screen.getByRole("button", { name: /Watch the demo video/ }));
    expect(screen.queryByRole("button", { name: "etc" })).toBeNull();
    await flush();
    expect(props.open).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: "Marketplace" }));
    fireEvent.click(screen.getByRole("button", { name: /^Fair:/ }));
    expect(screen.getByText("On loom.com")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "fair.example" }));
    await flush();
    expect(props.open).toHaveBeenCalledWith("https://www.fair.example/about");
  });
});

describe("my listings", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each([
    [{ status: "live" }, "Live"],
    [{ status: "review", pendingUpdate: true }, "Live, update in review"],
    [{ status: "rejected", pendingUpdate: true }, "Live, update needs changes"],
    [{ status: "draft", pendingUpdate: true }, "Live, update not sent"],
    [{ status: "review" }, "In review"],
    [{ status: "rejected" }, "Changes requested"],
    [{ status: "unlisted" }, "Unlisted"],
    [{ status: "anything else" }, "Draft"],
  ])("%j reads %j", (listing, label) => {
    expect(listingStatusLabel({ id: "l", ...listing })).toBe(label);
  });

  const listings = () => ({
    listings: [
      { id: "l1", name: "Old Hand", status: "unlisted", liveVersion: "2", priceCents: 1900, sales: { sales: 4 } },
      { id: "l2", name: "", status: "draft", ready: false },
    ],
  });

  it("unlists a bot that was live and says so when the answer did not delete it", async () => {
    routes.bots_market_owned = owned([]);
    routes.bots_market_listings = listings;
    routes.bots_market_remove = () => ({ deleted: false });
    const { props, sent } = await openScreen();
    fireEvent.click(screen.getByRole("tab", { name: "My listings" }));
    await flush();
    const oldHand = screen.getByRole("article", { name: "Old Hand" });
    expect(within(oldHand).queryByText("Delete")).toBeNull();
    fireEvent.click(within(oldHand).getByRole("button", { name: "Unlist" }));
    expect(screen.getByRole("alertdialog").textContent).toContain("Unlist Old Hand? Buyers keep what they bought, new buyers can't find it.");
    fireEvent.click(within(screen.getByRole("alertdialog")).getByRole("button", { name: "Unlist" }));
    await flush();
    expect(sent("bots_market_remove")).toEqual([{ id: "l1" }]);
    expect(props.toast).toHaveBeenCalledWith("Listing unlisted");

    const draft = screen.getByRole("article", { name: "Untitled bot" });
    expect(within(draft).getByText("Not ready").textContent).toContain("Needs more detail");
    fireEvent.click(within(draft).getByRole("button", { name: "Delete" }));
    expect(screen.getByRole("alertdialog").textContent).toContain("Delete this draft? This can't be undone.");
  });

  it("shows a failed list as failed, never as an empty one", async () => {
    routes.bots_market_owned = owned([]);
    routes.bots_market_listings = failing("Session expired.");
    await openScreen();
    fireEvent.click(screen.getByRole("tab", { name: "My listings" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Could not load your listings. Session expired.");
    expect(screen.queryByText("Nothing listed yet")).toBeNull();
  });

  it("asks a signed-out user to sign in before listing", async () => {
    const { props } = await openScreen();
    fireEvent.click(screen.getByRole("button", { name: "List your bot" }));
    expect(props.signIn).toHaveBeenCalled();
    fireEvent.click(screen.getByRole("tab", { name: "My listings" }));
    expect(screen.getByText("Sign in to sell your bots")).toBeTruthy();
  });
});
