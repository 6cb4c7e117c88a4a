import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { aiModelsView } from "../../testing/aiChoice";
import { fakeRoutes, failWith } from "./aiTesting";
import { BotAiChoiceRow } from "./BotAiChoiceRow";
import { aiOptions, chooseArgs, currentAiValue } from "./botAiOptions";

const codex = { ai: "codex", name: "ChatGPT", connected: true };
const grok = { ai: "grok_acp", name: "Grok (ACP)", connected: true };
const twoAccounts = { codex: [{ id: "a1", label: "work@example.com" }, { id: "a2", label: "home@example.com" }] };
const bot = { id: "b1", name: "Ada", ai: "app_default" };

describe("the options of the Uses row", () => {
  it("gives a subscription with two accounts three options, and names automatic after the current AI", () => {
    const view = { groups: [codex, { ai: "claude_code", name: "Claude", connected: false }], accounts: twoAccounts, current: { ai: "codex" } };
    expect(aiOptions(view, "").map((o) => [o.value, o.label, o.line])).toEqual([
      ["", "Automatic (ChatGPT)", undefined],
      ["codex", "ChatGPT", "Any account, in your order"],
      ["acct|codex|a1", "ChatGPT · work@example.com", "This account only"],
      ["acct|codex|a2", "ChatGPT · home@example.com", "This account only"],
    ]);
  });

  it("takes the accounts of grok for grok_acp", () => {
    const view = { groups: [grok], accounts: { grok: [{ id: "g1", label: "x" }, { id: "g2", label: "y" }] } };
    expect(aiOptions(view, "grok_acp").map((o) => o.value)).toEqual(["", "grok_acp", "acct|grok_acp|g1", "acct|grok_acp|g2"]);
  });

  it("labels open models by server for custom ones and by state for a rented GPU", () => {
    const view = { groups: [], open_groups: [
      { id: "custom-1", name: "Pod", custom: true, models: [{ id: "q", label: "Qwen" }] },
      { id: "custom-2", name: "Gateway", custom: true, models: [{ id: "a", label: "A" }, { id: "b", label: "B" }] },
      { id: "gpu-1", name: "GPU", gpu: true, status: "busy", models: [{ id: "g", label: "Gemma" }] },
      { id: "scaleway", name: "Scaleway", tag: "France", models: [{ id: "m", label: "Mistral" }] },
    ] };
    expect(aiOptions(view, "").slice(1).map((o) => [o.value, o.label, o.line])).toEqual([
      ["open:custom-1::q", "Pod", undefined],
      ["open:custom-2::a", "Gateway · A", undefined],
      ["open:custom-2::b", "Gateway · B", undefined],
      ["open:gpu-1::g", "Gemma", "My GPU, awake"],
      ["open:scaleway::m", "Mistral", "France"],
    ]);
  });

  it.each([
    [{ ...bot, ai: "open_model", model: "scaleway::m" }, {}, "open:scaleway::m"],
    [{ ...bot, ai: "codex", bot_account: "a2" }, { groups: [codex], accounts: twoAccounts }, "acct|codex|a2"],
    [{ ...bot, ai: "codex", bot_account: "gone" }, { groups: [codex], accounts: twoAccounts }, "codex"],
    [bot, {}, ""],
    [{ id: "b1", name: "Ada" }, { current: { ai: "open_model", preset: "p", model: "m", source: "bot" } }, "open:p::m"],
  ])("%o is %s", (b, view, value) => {
    expect(currentAiValue(b, view)).toBe(value);
  });

  it.each([
    ["acct|codex|a1", { bot_id: "b1", ai: "codex", account: "a1", as_bot_default: true }],
    ["open:custom-1::org/model::v2", { bot_id: "b1", ai: "open_model", preset: "custom-1", model: "org/model::v2", as_bot_default: true }],
    ["codex", { bot_id: "b1", ai: "codex", account: "auto", as_bot_default: true }],
    ["", { bot_id: "b1", ai: "app_default", account: "auto", as_bot_default: true }],
  ])("choosing %s sends %o", (value, args) => {
    expect(chooseArgs("b1", value)).toEqual(args);
  });
});

describe("the Uses row", () => {
  // Runs think through the engine's model, so the server's current choice never names a subscription.
  it("with one subscription of one account reads as text", async () => {
    const routes = fakeRoutes({ bots_ai_models: aiModelsView({ codex: {} }) });
    render(<BotAiChoiceRow bot={bot} call={routes.call} />);
    await waitFor(() => expect(routes.calls).toHaveLength(1));
    expect(await screen.findByText("Your default")).toBeTruthy();
    expect(screen.getByText("The one subscription you have connected.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "AI for Ada" })).toBeNull();
  });

  it("without an answer reads Your default", async () => {
    const routes = fakeRoutes({ bots_ai_models: failWith("server down") });
    render(<BotAiChoiceRow bot={bot} call={routes.call} />);
    await waitFor(() => expect(routes.calls).toHaveLength(1));
    expect(screen.getByText("Your default")).toBeTruthy();
  });

  it("shows a refused choice under the row and keeps the one before", async () => {
    const view = aiModelsView({ codex: {} }, { accounts: { claude_code: [], grok: [], ...twoAccounts } });
    const changed = vi.fn();
    const routes = fakeRoutes({ bots_ai_models: view, bots_ai_choose: failWith("Your team's AI rules do not allow this choice.") });
    render(<BotAiChoiceRow bot={bot} call={routes.call} onChanged={changed} />);
    fireEvent.click(await screen.findByRole("button", { name: "AI for Ada" }));
    fireEvent.click(await screen.findByRole("menuitemradio", { name: /ChatGPT · home@example.com/ }));
    expect(await screen.findByText("Your team's AI rules do not allow this choice.")).toBeTruthy();
    expect(routes.sent("bots_ai_choose")).toEqual([{ bot_id: "b1", ai: "codex", account: "a2", as_bot_default: true }]);
    expect(changed).not.toHaveBeenCalled();
  });
});

