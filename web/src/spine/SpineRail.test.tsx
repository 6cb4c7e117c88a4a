import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../testing/fakeBridge";
import { LOAD_TIMEOUT_MS } from "../testing/shellModule";
import { SpineApp } from "./SpineApp";

const approvals = (botId: string, n: number) =>
  Array.from({ length: n }, (_, i) => ({ id: `${botId}-${i}`, kind: "approval", bot: { id: botId }, card: {} }));
const needs = (n: number) => Array.from({ length: n }, (_, i) => ({ run: `r${i}`, status: "needs", title: `T${i}` }));

function routes(answers: Record<string, unknown>) {
  const call = vi.fn(async (route: string) => {
    if (!(route in answers)) throw new Error("not here");
    return answers[route];
  });
  return call;
}

async function settle() {
  await act(async () => {
    for (let i = 0; i < 5; i += 1) await Promise.resolve();
  });
}

const rail = () => screen.getByRole("toolbar", { name: "Tavro bots" });
// The program: where the rail sits, and null for the window commands.
const program = (edge = "left") => (name: string) => (name === "spine_current" ? { bot: null, edge, placeable: true } : null);

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete window.__TAVRO__;
  document.documentElement.className = "";
});

describe("the rail", { timeout: LOAD_TIMEOUT_MS }, () => {
  const list = {
    bots: [
      { id: "a", name: "Ada", pending_approvals: 2 },
      { id: "b", name: "Bo" },
      { id: "c", name: "Cy", active_run_id: "run-1" },
    ],
    rail_pins: ["a", "c"],
  };
  const answers = {
    bots_list: list,
    bots_threads_overview: { bots: { a: needs(3), b: [{ run: "x", status: "needs" }] } },
    bots_approvals_list: { items: approvals("a", 2) },
  };

  it("counts what waits on its head and on each face, and folds 3 s after it is left", async () => {
    const bridge = installFakeBridge("spine", program("right"));
    render(<SpineApp kind="rail" call={routes(answers)} />);
    await settle();
    expect(document.documentElement.classList.contains("sp-rail-win")).toBe(true);
    expect(document.body.classList.contains("sp-body")).toBe(true);
    // Ada: 2 items and 3 threads that need the user make 3; Bo's thread makes 1.
    const head = screen.getByRole("button", { name: "Open Tavro, 4 waiting on you" });
    expect(head.textContent).toBe("Tavro4");
    expect(rail().className).toContain("shut");
    expect(rail().className).toContain("edge-right");
    expect(screen.queryByRole("button", { name: /^Ada/ })).toBeNull();

    fireEvent.mouseEnter(rail());
    expect(rail().className).toContain("open");
    const faces = screen.getAllByRole("button").filter((b) => b.classList.contains("sp-face"));
    expect(faces.map((f) => f.getAttribute("aria-label"))).toEqual(["Ada, 3 waiting on you", "Cy, working", "Bo, 1 waiting on you"]);
    expect(screen.getByRole("separator").getAttribute("title")).toBe("Not pinned, waiting on you");

    fireEvent.mouseLeave(rail());
    act(() => vi.advanceTimersByTime(2000));
    fireEvent.mouseEnter(rail());
    act(() => vi.advanceTimersByTime(5000));
    expect(rail().className).toContain("open");
    fireEvent.mouseLeave(rail());
    act(() => vi.advanceTimersByTime(2999));
    expect(rail().className).toContain("open");
    act(() => vi.advanceTimersByTime(1));
    expect(rail().className).toContain("shut");

    // While the card is open the rail never folds.
    act(() => bridge.send("spine:fly-open", true));
    act(() => vi.advanceTimersByTime(60_000));
    expect(rail().className).toContain("open");
    act(() => bridge.send("spine:fly-open", false));
    act(() => vi.advanceTimersByTime(3000));
    expect(rail().className).toContain("shut");

    act(() => bridge.send("spine:edge", "Right"));
    expect(rail().className).toContain("edge-left");
  });

  it("opens a face's card at the face's top and the main window from its head", async () => {
    const bridge = installFakeBridge("spine", program());
    render(<SpineApp kind="rail" call={routes(answers)} />);
    await settle();
    fireEvent.mouseEnter(rail());
    const ada = screen.getByRole("button", { name: "Ada, 3 waiting on you" });
    vi.spyOn(ada, "getBoundingClientRect").mockReturnValue({ top: 42 } as DOMRect);
    fireEvent.click(ada);
    expect(bridge.named("spine_fly")).toEqual([{ bot: "a", anchor: 42 }]);
    fireEvent.click(screen.getByRole("button", { name: /^Open Tavro/ }));
    expect(bridge.named("spine_open_main")).toEqual([{ bot: null, run: null }]);
    expect(bridge.named("spine_rail_size").length).toBeGreaterThan(0);
  });

  it("caps the badges and says when there is no bot", async () => {
    installFakeBridge("spine", program());
    const many = {
      bots_list: { bots: [{ id: "a", name: "Ada" }, { id: "b", name: "Bo" }], rail_pins: ["a", "b"] },
      bots_threads_overview: { bots: {} },
      bots_approvals_list: { items: [...approvals("a", 12), ...approvals("b", 108)] },
    };
    render(<SpineApp kind="rail" call={routes(many)} />);
    await settle();
    expect(screen.getByRole("button", { name: "Open Tavro, 120 waiting on you" }).textContent).toBe("Tavro99+");
    fireEvent.mouseEnter(rail());
    expect(screen.getByRole("button", { name: "Ada, 12 waiting on you" }).textContent).toBe("9+");
    cleanup();

    render(<SpineApp kind="rail" call={routes({ ...many, bots_list: { bots: [] } })} />);
    await settle();
    fireEvent.mouseEnter(rail());
    expect(screen.getByText("No bots yet")).toBeTruthy();
  });

  it("shows no faces and no count while the list has never loaded", async () => {
    installFakeBridge("spine", program());
    render(<SpineApp kind="rail" call={routes({})} />);
    await settle();
    fireEvent.mouseEnter(rail());
    expect(screen.getByRole("button", { name: "Open Tavro" }).textContent).toBe("Tavro");
    expect(screen.queryByText("No bots yet")).toBeNull();
  });
});

describe("the Spine windows' theme", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("follows the theme event, and the stored theme when the window regains the focus", async () => {
    const bridge = installFakeBridge("spine", program());
    localStorage.setItem("tavro-theme", "dark");
    render(<SpineApp kind="rail" call={routes({})} />);
    await settle();
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    act(() => bridge.send("spine:theme", "light"));
    expect(document.documentElement.getAttribute("data-theme")).toBe("light");
    act(() => {
      window.dispatchEvent(new Event("focus"));
    });
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    localStorage.removeItem("tavro-theme");
  });
});
