import { act, configure, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { setPreviewMode } from "../api/previewMode";
import { botsList, checkedAnswer } from "../testing/botRoutes";
import { enterPreview, resetPage } from "../testing/desktopShell";
import { SettingsFrame, type SettingsFrameProps } from "./SettingsFrame";

// A busy machine renders slowly; no check here depends on timing.
configure({ asyncUtilTimeout: 5000 });

afterEach(resetPage);

type Routes = Record<string, () => unknown>;
const fail = (text: string) => () => {
  throw new Error(text);
};

function Frame({ start, routes = {}, ...rest }: { start: string; routes?: Routes } & Partial<SettingsFrameProps>) {
  const [section, setSection] = useState(start);
  const all: Routes = { bots_model_get: () => ({ policy: {}, settings: {} }), bots_list: () => checkedAnswer("bots_list", botsList([])), ...routes };
  const [call] = useState(() => vi.fn(async (route: string) => {
    const answer = all[route];
    if (!answer) throw new Error("not available");
    return answer();
  }));
  return (
    <>
      <span data-testid="key">{section}</span>
      <SettingsFrame section={section} setSection={setSection} onBack={() => {}} theme="light" setTheme={() => {}} aiMode="local"
        setAiMode={() => {}} botsList={[]} onOpenBot={() => {}} call={call} {...rest} />
    </>
  );
}

const nav = () => within(screen.getByRole("navigation", { name: "Settings" }));
const currentItem = () => nav().getAllByRole("button").find((b) => b.getAttribute("aria-current") === "page")?.textContent;
const key = () => screen.getByTestId("key").textContent;
const field = () => screen.getByRole("combobox", { name: "Search settings" }) as HTMLInputElement;

describe("opening settings at a key", () => {
  it("shows a sub-page under its parent, with a way back to it", async () => {
    render(<Frame start="security" />);
    await waitFor(() => expect(currentItem()).toBe("Privacy and storage"));
    expect(key()).toBe("security");
    fireEvent.click(within(screen.getByRole("main")).getByRole("button", { name: "Privacy and storage" }));
    expect(key()).toBe("privacy");
  });

  it("turns an older key into its section", async () => {
    render(<Frame start="cloud" />);
    await waitFor(() => expect(key()).toBe("privacy"));
    expect(currentItem()).toBe("Privacy and storage");
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each([
    ["team", "(team)"],
    ["agents", "(agents)"],
    ["gone#Some row", "(gone)"],
  ])("goes back to the last clean section with a notice for %j", async (start, named) => {
    render(<Frame start={start} />);
    const notice = await screen.findByRole("status");
    expect(notice.textContent).toContain(`That setting is not in Settings any more ${named}. Search for it above.`);
    expect(key()).toBe("account");
    fireEvent.click(within(notice).getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("opens the older settings for staff in the internal view", async () => {
    enterPreview("internal");
    render(<Frame start="agents" />);
    await waitFor(() => expect(key()).toBe("legacy"));
    expect(currentItem()).toBe("Older settings");
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("lands on Account when the section shown is hidden by a change of view", async () => {
    enterPreview("internal");
    render(<Frame start="internal" />);
    await screen.findByRole("radiogroup", { name: "Show the app as" });
    act(() => setPreviewMode("demo"));
    await waitFor(() => expect(key()).toBe("account"));
    expect(screen.getByRole("status").textContent).toContain("(internal)");
    expect(nav().queryByRole("button", { name: "Internal" })).toBeNull();
  });

  it("leaves for the routines screen and keeps the section", async () => {
    const onOpenRoutines = vi.fn();
    render(<Frame start="routines" onOpenRoutines={onOpenRoutines} />);
    await waitFor(() => expect(onOpenRoutines).toHaveBeenCalledTimes(1));
    expect(key()).toBe("account");
    fireEvent.click(nav().getByRole("button", { name: "Routines" }));
    expect(onOpenRoutines).toHaveBeenCalledTimes(2);
    expect(key()).toBe("account");
  });

  it("sends import bots to its parent when the AI settings cannot be read", async () => {
    render(<Frame start="import" routes={{ bots_model_get: fail("not available") }} />);
    await waitFor(() => expect(key()).toBe("apps"));
  });

  it("scrolls to and lights the named setting once its page has drawn it", async () => {
    render(<Frame start="chat#Settle quiet threads" />);
    await waitFor(() => expect(key()).toBe("chat"));
    const label = screen.getAllByText("Settle quiet threads").find((el) => el.classList.contains("b-label"))!;
    await waitFor(() => expect(label.classList.contains("b-flash")).toBe(true));
  });
});

describe("the settings search", () => {
  it("lists what it found with where it lives, and opens the highlighted result", async () => {
    render(<Frame start="chat" />);
    fireEvent.change(field(), { target: { value: "dark" } });
    const list = screen.getByRole("listbox", { name: "Settings found" });
    expect(within(list).getAllByRole("option").map((o) => o.textContent)).toEqual(["AppearanceAccount", "ThemeAccount"]);
    expect(nav().queryByRole("button", { name: "Chat" })).toBeNull();
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    fireEvent.keyDown(field(), { key: "Enter" });
    expect(key()).toBe("account");
    expect(field().value).toBe("");
    expect(await screen.findByRole("radiogroup", { name: "Theme" })).toBeTruthy();
  });

  it("says nothing matches a query of punctuation, quoting it as typed", () => {
    render(<Frame start="account" />);
    fireEvent.change(field(), { target: { value: "?!" } });
    expect(screen.getByRole("listbox").textContent).toBe("Nothing matches “?!”. Try a shorter word.");
    fireEvent.keyDown(field(), { key: "Escape" });
    expect(field().value).toBe("");
  });

  it.each([
    ["account", { key: "f", ctrlKey: true }, true],
    ["account", { key: "F", metaKey: true }, true],
    ["account", { key: "/" }, true],
    ["account", { key: "f", ctrlKey: true, shiftKey: true }, false],
    ["notes", { key: "f", ctrlKey: true }, false],
  ])("on %s the key %o focuses the field: %s", async (start, keys, focused) => {
    render(<Frame start={start} />);
    await act(async () => {});
    fireEvent.keyDown(document.body, keys);
    expect(document.activeElement === field()).toBe(focused);
  });
});
