import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { botsList, fakeRoutes, heldAnswer, listedBot } from "../testing/botRoutes";
import { AppsDialog } from "./AppsDialog";
import { modelView } from "./ai/aiFixtures";

const base = { bots_connectors_imported: () => ({ servers: [] }), bots_list: () => botsList([listedBot({ id: "b1" })]), bots_model_get: () => modelView() };

describe("the Apps dialog", () => {
  afterEach(() => localStorage.clear());

  it("opens on the memory tab for someone with no bots", async () => {
    const call = fakeRoutes({ ...base, bots_list: () => botsList([]), bots_connectors: () => ({ servers: [] }) });
    render(<AppsDialog call={call} onClose={() => {}} />);
    await waitFor(() => expect(screen.getByRole("tab", { name: "Your memory in other AIs" }).getAttribute("aria-selected")).toBe("true"));
  });

  it("keeps the tab the user picked when the empty bot list answers later", async () => {
    const list = heldAnswer<unknown>();
    const call = fakeRoutes({ ...base, bots_list: () => list.promise, bots_connectors: () => ({ servers: [] }) });
    render(<AppsDialog call={call} onClose={() => {}} />);
    fireEvent.click(screen.getByRole("tab", { name: "Your bots use" }));
    await act(async () => list.release(botsList([])));
    expect(screen.getByRole("tab", { name: "Your bots use" }).getAttribute("aria-selected")).toBe("true");
  });

  it("starts on the memory tab when Tavro starts on the memory", () => {
    localStorage.setItem("tavro-start-on", "memory");
    render(<AppsDialog call={fakeRoutes(base)} onClose={() => {}} />);
    expect(screen.getByRole("tab", { name: "Your memory in other AIs" }).getAttribute("aria-selected")).toBe("true");
  });

  it("closes on Escape, on the scrim and on Close, and gives the focus back", async () => {
    const opener = document.createElement("button");
    document.body.append(opener);
    opener.focus();
    const close = vi.fn();
    const { unmount, container } = render(<AppsDialog call={fakeRoutes({ ...base, bots_connectors: () => ({ servers: [] }) })} onClose={close} />);
    expect(screen.getByRole("dialog", { name: "Apps" }).contains(document.activeElement)).toBe(true);
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    fireEvent.mouseDown(container.querySelector(".overlay")!);
    fireEvent.mouseDown(screen.getByRole("dialog"));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(close).toHaveBeenCalledTimes(3);
    unmount();
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });
});
