import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { defaultRequest, shownChoice } from "./aiChoice";
import { AiModelsPage } from "./AiModelsPage";
import { modelView, ollama, scaleway } from "./aiFixtures";
import { aiModelsView, claudeStatus } from "../../testing/aiChoice";
import { fakeRoutes } from "./aiTesting";

const installed = { installed: true, signed_in: true };
const aiModels = aiModelsView({ claude_code: {} });

function page(view: any, extra: Record<string, unknown> = {}) {
  const routes = fakeRoutes({
    bots_model_get: view, bots_codex_status: installed, bots_grok_status: installed, bots_ai_models: aiModels,
    bots_chore_get: { held: false, setting: "auto", options: [] }, bots_claude_status: claudeStatus(),
    bots_servers_detect: { found: [], allowed: true }, bots_model_set: (args: any) => modelView({ settings: { mode: args.mode } }),
    ...extra,
  });
  render(<AiModelsPage call={routes.call} />);
  return routes;
}

const choice = (name: RegExp) => screen.getByRole("radio", { name });

describe("which default the page shows", () => {
  it.each([
    [modelView({ settings: { mode: "codex" } }), {}, "codex"],
    [modelView({ settings: { mode: "open_model", preset: "scaleway" } }), {}, "open_model"],
    [modelView({ settings: { mode: "open_model", preset: "own-1" }, providers: [scaleway, ollama] }), {}, "own"],
    [modelView({ settings: { mode: "claude_code" } }), { pickedOwn: true }, "own"],
    [modelView({ settings: { mode: "open_model", preset: "gpu-1" }, providers: [{ id: "gpu-1", own: true, gpu: true }] }), { preview: true }, "own_gpu"],
  ])("%#: shows %s", (view, flags, shown) => {
    expect(shownChoice(view, flags)).toBe(shown);
  });

  it("asks for nothing when own is picked with no allowed own server", () => {
    expect(defaultRequest("own", modelView({ providers: [scaleway, { ...ollama, allowed: false }] }))).toBeNull();
    expect(defaultRequest("own", modelView({ providers: [scaleway, ollama] }))).toEqual({ mode: "open_model", preset: "own-1" });
  });

  it("starts open models over in the region with the default provider when an own server was the preset", () => {
    const view = modelView({ settings: { mode: "open_model", preset: "own-1" }, providers: [scaleway, ollama] });
    expect(defaultRequest("open_model", view)).toEqual({ mode: "open_model", region: "eu", preset: "scaleway", model: null });
    expect(defaultRequest("open_model", modelView({ settings: { mode: "open_model", preset: "scaleway" } }))).toEqual({ mode: "open_model" });
  });
});

describe("the default choice under the team's policy", () => {
  it("with own servers only: open models and the subscriptions are off, the blocks for them hidden", async () => {
    page(modelView({ policy: { own_servers_only: true, set_by: "Ana" }, settings: { mode: "open_model", preset: "own-1" },
      providers: [scaleway, ollama] }));
    await screen.findByRole("radiogroup", { name: "Default for all bots" });
    const states = [/^Open models/, /^Your own server/, /^Claude/, /^ChatGPT/, /^Grok/].map((n) => {
      const label = choice(n).closest("label")!;
      return [(choice(n) as HTMLInputElement).disabled, within(label).queryByText(/Set by your admin/)?.textContent ?? null];
    });
    expect(states).toEqual([
      [true, null], [false, "Set by your admin (Ana)"], [true, "Set by your admin (Ana)"], [true, null], [true, null],
    ]);
    expect(screen.queryByLabelText("Default model for each AI")).toBeNull();
    expect(screen.queryByLabelText("Small jobs")).toBeNull();
  });

  it("without own servers allowed: own is off and no custom servers block is shown", async () => {
    page(modelView({ policy: { allow_own_servers: false } }));
    await screen.findByRole("radiogroup", { name: "Default for all bots" });
    expect((choice(/^Your own server/) as HTMLInputElement).disabled).toBe(true);
    expect((choice(/^Claude/) as HTMLInputElement).disabled).toBe(false);
    expect(screen.queryByLabelText("Custom servers")).toBeNull();
  });
});

describe("picking a default", () => {
  it("Your own server with no allowed own server sends nothing but opens the own-server region", async () => {
    const routes = page(modelView());
    fireEvent.click(await screen.findByRole("radio", { name: /^Your own server/ }));
    expect(await screen.findByLabelText("Your own server", { selector: ".ai-region" })).toBeTruthy();
    expect(routes.sent("bots_model_set")).toEqual([]);
    expect((choice(/^Your own server/) as HTMLInputElement).checked).toBe(true);
  });

  it("Codex that is not installed sends nothing and says how to install it", async () => {
    const routes = page(modelView(), { bots_codex_status: { installed: false, signed_in: false } });
    fireEvent.click(await screen.findByRole("radio", { name: /^ChatGPT subscription, through Codex Not installed/ }));
    expect(await screen.findByText(/^Codex isn't installed on this computer yet\. Install Codex, sign in once in /)).toBeTruthy();
    expect(routes.sent("bots_model_set")).toEqual([]);
  });

  it("a refused change shows the server's words and keeps the choice on screen", async () => {
    page(modelView(), { bots_model_set: () => { throw new Error("Your team's AI rules do not allow this choice. Ask your admin."); } });
    fireEvent.click(await screen.findByRole("radio", { name: /^Grok subscription/ }));
    expect((await screen.findByRole("alert")).textContent).toBe("Your team's AI rules do not allow this choice. Ask your admin.");
    expect((choice(/^Claude/) as HTMLInputElement).checked).toBe(true);
  });
});

it("a failed read shows its message and none of the blocks that need the view", async () => {
  page(undefined, { bots_model_get: () => { throw new Error("server down"); } });
  expect((await screen.findByRole("alert")).textContent).toBe("server down");
  await waitFor(() => expect(screen.queryByRole("radiogroup", { name: "Default for all bots" })).toBeNull());
});
