import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { botsList, checkedAnswer, listedBot } from "../testing/botRoutes";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { readPackStore } from "../ui/botLooks";
import { AccountPage, profileOf } from "./AccountPage";
import { BotIconsChoice } from "./BotIconsChoice";

afterEach(() => localStorage.clear());

describe("the profile row", () => {
  it.each([
    [{ signedIn: true, user: { name: "Ana Lopez", email: "ana@example.com" } }, { avatar: "A", title: "Ana Lopez", email: "ana@example.com", named: true }],
    [{ signedIn: true, user: { email: "ana@example.com" } }, { avatar: "A", title: "ana@example.com", email: "ana@example.com", named: false }],
    [{ signedIn: true }, { avatar: "?", title: "Signed in", email: null, named: false }],
  ])("%o", (session, profile) => {
    expect(profileOf(session)).toEqual(profile);
  });
});

describe("the start screen rows", () => {
  const page = () => render(<><AccountPage theme="light" setTheme={() => {}} call={async () => ({})} />
    <AccountPage theme="light" setTheme={() => {}} call={async () => ({})} /></>);
  const chosen = () => screen.getAllByRole("radiogroup", { name: "Start Tavro on" })
    .map((g) => within(g).getAllByRole("radio").find((r) => r.getAttribute("aria-checked") === "true")?.textContent);

  it("reads an other-case stored value as bots, and a choice shows in every copy", () => {
    localStorage.setItem("tavro-start-on", "Memory");
    const heard = vi.fn();
    window.addEventListener("tavro:start-on", heard);
    page();
    expect(chosen()).toEqual(["Bots", "Bots"]);
    fireEvent.click(within(screen.getAllByRole("radiogroup", { name: "Start Tavro on" })[0]).getByRole("radio", { name: "Memory" }));
    expect(localStorage.getItem("tavro-start-on")).toBe("memory");
    expect((heard.mock.calls[0][0] as CustomEvent).detail).toBe("memory");
    expect(chosen()).toEqual(["Memory", "Memory"]);
    window.removeEventListener("tavro:start-on", heard);
  });

  it("hands the theme choice to the shell", () => {
    const setTheme = vi.fn();
    render(<AccountPage theme="light" setTheme={setTheme} call={async () => ({})} />);
    fireEvent.click(within(screen.getByRole("radiogroup", { name: "Theme" })).getByRole("radio", { name: "Dark" }));
    expect(setTheme).toHaveBeenCalledWith("dark");
  });
});

describe("the bot icons choice", () => {
  const packOn = () => within(screen.getByRole("radiogroup", { name: "Bot icons" })).getAllByRole("radio")
    .find((r) => r.getAttribute("aria-checked") === "true")?.textContent;

  it("goes back to the previous pack and says why when the save fails", async () => {
    const call = vi.fn(async (route: string) => {
      if (route === "bots_list") return checkedAnswer("bots_list", botsList([], { icon_pack: "veg" }));
      throw new Error("That pack is not available.");
    });
    render(<BotIconsChoice call={call} />);
    await waitFor(() => expect(packOn()).toBe("Vegetables"));
    fireEvent.click(screen.getByRole("radio", { name: "Animals" }));
    expect((await screen.findByRole("alert")).textContent).toBe("That pack is not available.");
    expect(packOn()).toBe("Vegetables");
  });

  it("keeps the choices disabled until the first list, and hands a saved pack to every mark", async () => {
    let answer: (v: unknown) => void = () => {};
    const first = new Promise((r) => (answer = r));
    let pack = "default";
    const call = vi.fn(async (route: string, args: any = {}) => {
      if (route === "bots_icon_pack") pack = args.pack;
      if (route === "bots_list") return pack === "default" ? first : checkedAnswer("bots_list", botsList([listedBot({ id: "b1", name: "Inbox triage" })], { icon_pack: pack }));
      return {};
    });
    render(<BotIconsChoice call={call} />);
    expect((screen.getByRole("radio", { name: "Animals" }) as HTMLButtonElement).disabled).toBe(true);
    answer(checkedAnswer("bots_list", botsList([])));
    await waitFor(() => expect(packOn()).toBe("Default"));
    fireEvent.click(screen.getByRole("radio", { name: "Animals" }));
    await waitFor(() => expect(readPackStore()).toEqual({ pack: "animal", slots: { b1: "inbox" } }));
    expect(packOn()).toBe("Animals");
  });
});

describe("the profile block", { timeout: LOAD_TIMEOUT_MS }, () => {
  afterEach(resetPage);
  const ANA = { id: "u1", email: "ana@example.com" };

  it.each<[string, Record<string, unknown>, string]>([
    ["our server is down", { signedIn: false, unavailable: true }, "Could not read your Tavro account just now."],
    ["the read failed", { error: "timed out", unavailable: true }, "Could not read your Tavro account just now."],
    ["signed in", {
      signedIn: true, baseUrl: "https://team.example.com", user: ANA, me: { user: ANA, team: null, role: null },
    }, "Sign out"],
    ["signed out", { signedIn: false }, "Sign in or create your free account"],
  ])("when %s shows %j", async (_case, session, shown) => {
    const { module } = await loadInShell(() => import("./AccountPage"), async (name) => (name === "team_session" ? session
      : name === "team_server_get" ? { ok: true, url: "https://team.example.com", signedInTo: null }
      : name === "take_auth_callback_url" ? null : {}));
    render(<module.AccountPage theme="light" setTheme={() => {}} call={async () => ({})} />);
    expect(await screen.findByText(shown)).toBeTruthy();
    if (session.signedIn !== false || "unavailable" in session)
      expect(screen.queryByText("Sign in or create your free account")).toBeNull();
  });
});
