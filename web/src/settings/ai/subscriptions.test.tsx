import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { StrictMode } from "react";
import { deferred } from "../../testing/deferred";
import { AiModelsPage } from "./AiModelsPage";
import { modelView } from "./aiFixtures";
import { aiModelsView, claudeStatus, subscriptionGroup } from "../../testing/aiChoice";
import { heldAnswer } from "../../testing/botRoutes";
import { fakeRoutes, failWith } from "./aiTesting";
import { AiSubscriptionsPanel } from "./AiSubscriptionsPanel";
import { connectedSentence, type SubscriptionGroup, stateLabel } from "./subscriptionsModel";

const claude = subscriptionGroup("claude_code");
const codex = subscriptionGroup("codex", { signedIn: false });
const grok = subscriptionGroup("grok", { installed: false });
// Our server lists every subscription it knows; these say which are on this computer.
const CLAUDE_ONLY = aiModelsView({ claude_code: {}, codex: { signedIn: false } });
const CODEX_ONLY = aiModelsView({ codex: {} });

describe("a subscription tile's state line", () => {
  it.each<[string, Partial<SubscriptionGroup>, string]>([
    ["connected and ready", { connected: true, state: "ready" }, "✓ Connected"],
    ["connected with a sign-in nobody could confirm", { connected: true, installed: true, state: "signin_unknown" }, "Installed"],
    ["not signed in", { installed: true, state: "not_signed_in" }, "Needs sign-in"],
    ["not found", { state: "not_found" }, "Not installed"],
    ["failing", { installed: true, state: "failing" }, "Won't start"],
    ["timed out", { installed: true, state: "timed_out" }, "Not answering"],
    ["an unknown state, installed", { installed: true, state: "rate_limited" }, "Needs sign-in"],
    ["an unknown state, not installed", { installed: false, state: "rate_limited" }, "Not installed"],
    ["no state at all", {}, "Not installed"],
  ])("%s: %s", (_what, group, label) => {
    expect(stateLabel({ ai: "x", name: "X", ...group })).toBe(label);
  });

  it.each<[string, SubscriptionGroup[], RegExp]>([
    ["none connected", [codex, grok], /^Connect any one of these and your bots use it everywhere\./],
    ["one connected", [claude, codex], /^You have one subscription, so Claude runs everything: chats, routines and bots asking each other\./],
    ["two connected", [claude, { ...codex, connected: true }], /^Pick your default below\./],
  ])("the sentence under the tiles with %s", (_what, groups, sentence) => {
    expect(connectedSentence(groups)).toMatch(sentence);
  });
});

describe("the AI subscriptions panel", () => {
  const tile = (ai: string) => document.querySelector(`[data-ai="${ai}"]`) as HTMLElement;
  const defaultTile = () => document.querySelector(".ai-sub-tile .b-tag")?.closest("[data-ai]")?.getAttribute("data-ai");

  it("shows a tile per group with its state, detail and connect button, and the Grok note", async () => {
    const routes = fakeRoutes({ bots_ai_models: CLAUDE_ONLY });
    // The page runs under StrictMode, which mounts every effect twice.
    render(<StrictMode><AiSubscriptionsPanel mode="claude_code" call={routes.call} /></StrictMode>);
    await screen.findByText("Your AI subscriptions");
    expect(tile("claude_code").textContent).toContain("✓ Connected");
    expect(tile("codex").textContent).toContain("Needs sign-in");
    expect(tile("codex").textContent).toContain("Codex found, not signed in: run codex login");
    expect(tile("claude_code").querySelector("button")).toBeNull();
    expect(tile("grok").querySelector("button")?.textContent).toBe("Connect");
    expect(screen.getByText(/The Grok Bot app is\s+separate: see Grok Bot under "Your memory in other AIs"\./)).toBeTruthy();
    expect(routes.sent("bots_ai_models")[0]).toEqual({});
  });

  it("shows nothing while the list is loading", async () => {
    const list = heldAnswer<unknown>();
    const routes = fakeRoutes({ bots_ai_models: () => list.promise });
    const { container } = render(<AiSubscriptionsPanel mode="claude_code" call={routes.call} />);
    await waitFor(() => expect(routes.sent("bots_ai_models")).toHaveLength(1));
    await act(() => new Promise((settled) => setTimeout(settled, 0)));
    expect(container.innerHTML).toBe("");
    await act(async () => list.release(CODEX_ONLY));
    expect(screen.getByText("Your AI subscriptions")).toBeTruthy();
  });

  it("Check again asks for a fresh look, then reloads, even when the fresh look fails", async () => {
    const look = deferred();
    let answer = aiModelsView({ codex: { signedIn: false } });
    const routes = fakeRoutes({ bots_ai_models: () => answer, bots_agents_status: () => look.promise });
    render(<AiSubscriptionsPanel mode="claude_code" call={routes.call} />);
    fireEvent.click(await screen.findByRole("button", { name: "Check again" }));
    const busy = screen.getByRole("button", { name: "Checking…" }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
    answer = CODEX_ONLY;
    await act(async () => look.reject(new Error("not available: bots_agents_status is not part of this build yet")));
    await waitFor(() => expect(tile("codex").textContent).toContain("✓ Connected"));
    expect(routes.sent("bots_agents_status")).toEqual([{ refresh: true }]);
    expect(routes.calls.map((c) => c.route)).toEqual(["bots_ai_models", "bots_agents_status", "bots_ai_models"]);
    expect(screen.getByRole("button", { name: "Check again" })).toBeTruthy();
  });

  it("moves the Default badge and reloads when the default changes; a failed load empties it", async () => {
    let fail = false;
    const routes = fakeRoutes({ bots_ai_models: () => (fail ? failWith("Something went wrong.")() : CLAUDE_ONLY) });
    const { rerender, container } = render(<AiSubscriptionsPanel mode="claude_code" call={routes.call} />);
    await waitFor(() => expect(defaultTile()).toBe("claude_code"));
    rerender(<AiSubscriptionsPanel mode="codex" call={routes.call} />);
    await waitFor(() => expect(routes.sent("bots_ai_models")).toHaveLength(2));
    expect(defaultTile()).toBe("codex");
    expect(tile("codex").className).toContain("lit");
    rerender(<AiSubscriptionsPanel mode="open_model" call={routes.call} />);
    await waitFor(() => expect(routes.sent("bots_ai_models")).toHaveLength(3));
    expect(defaultTile()).toBeUndefined();
    fail = true;
    rerender(<AiSubscriptionsPanel mode="grok" call={routes.call} />);
    await waitFor(() => expect(container.innerHTML).toBe(""));
  });

  it("keeps the newer answer when an older one arrives late", async () => {
    const first = deferred();
    const answers = [first.promise, Promise.resolve(CODEX_ONLY)];
    const routes = fakeRoutes({ bots_ai_models: () => answers.shift() });
    const { rerender } = render(<AiSubscriptionsPanel mode="claude_code" call={routes.call} />);
    rerender(<AiSubscriptionsPanel mode="codex" call={routes.call} />);
    await waitFor(() => expect(tile("codex").textContent).toContain("✓ Connected"));
    await act(async () => first.resolve(CLAUDE_ONLY));
    expect(tile("codex").textContent).toContain("✓ Connected");
    expect(tile("claude_code").textContent).toContain("Not installed");
  });
});

describe("the panel on the AI and models page", () => {
  const installed = { installed: true, signed_in: true };
  const page = (policy: Record<string, unknown>) => {
    const routes = fakeRoutes({
      bots_model_get: modelView({ policy }), bots_codex_status: installed, bots_grok_status: installed,
      bots_ai_models: aiModelsView({ claude_code: {}, codex: {} }), bots_claude_status: claudeStatus(),
      bots_chore_get: { held: false, setting: "auto", options: [] }, bots_servers_detect: { found: [], allowed: true },
      bots_model_set: (args: any) => modelView({ settings: { mode: args.mode } }),
    });
    render(<AiModelsPage call={routes.call} />);
    return routes;
  };
  const panel = () => document.querySelector("section.ai-subs") as HTMLElement | null;
  const defaultTile = () => panel()?.querySelector(".b-tag")?.closest("[data-ai]")?.getAttribute("data-ai");

  it("follows the default picked below it", async () => {
    const routes = page({});
    await waitFor(() => expect(defaultTile()).toBe("claude_code"));
    const loads = routes.sent("bots_ai_models").length;
    fireEvent.click(screen.getByRole("radio", { name: /^ChatGPT subscription/ }));
    await waitFor(() => expect(defaultTile()).toBe("codex"));
    expect(routes.sent("bots_ai_models").length).toBeGreaterThan(loads);
  });

  it.each([["locked", { locked: true }], ["own servers only", { own_servers_only: true }], ["in region only", { in_region_only: true }]])(
    "is left out while the policy is %s",
    async (_what, policy) => {
      page(policy);
      await screen.findByRole("radiogroup", { name: "Default for all bots" });
      await act(() => new Promise((settled) => setTimeout(settled, 0)));
      expect(panel()).toBeNull();
    },
  );
});
