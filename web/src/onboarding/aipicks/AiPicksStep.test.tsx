import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { checkedAnswer } from "../../testing/botRoutes";
import { agentsPreview, foundItem, importResult, made } from "../../settings/import/importFixtures";
import { answerFrom, type Replies, routeCalls } from "../frame/onboardingTesting";

afterEach(resetPage);

async function renderStep(routes: Replies) {
  const { module, invoke } = await loadInShell(() => import("./AiPicksStep"), answerFrom({}, {
    bots_ensure_standard: { id: "starter" }, bots_connectors_import_scan: { servers: [] }, bots_model_get: { settings: {} },
    bots_model_set: {}, ...routes,
  }));
  const done = vi.fn();
  render(<module.AiPicksStep done={done} />);
  await act(async () => {});
  return { invoke, done };
}

const checkbox = (name: string) => screen.getByRole("checkbox", { name: new RegExp(name) });

describe("AI picks", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("shows a failed engine check as one step left with a way to check again", async () => {
    await renderStep({
      bots_ai_detect: {},
      bots_importfrom_scan: checkedAnswer("bots_importfrom_scan", { items: [], secrets: 0 }),
      bots_engine_check: () => Promise.reject(new Error("")),
    });
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(await screen.findByText("Tavro could not check this AI.")).toBeTruthy();
    expect(screen.getByText("One step left")).toBeTruthy();
    expect(screen.getByText("Almost there")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Check again" })).toBeTruthy();
  });

  it("after a failed second import, brings in only what is left on the next press", async () => {
    let codexFails = true;
    const { invoke, done } = await renderStep({
      bots_ai_detect: { claude_code: { installed: true }, codex: { installed: true } },
      bots_importfrom_scan: ({ source }: any) => checkedAnswer("bots_importfrom_scan", { items: [foundItem({ id: `${source}-1`, name: `${source} bot` })], secrets: 0 }),
      bots_importfrom_run: ({ source }: any) => {
        if (source === "codex" && codexFails) {
          codexFails = false;
          throw new Error("Codex said no.");
        }
        return checkedAnswer("bots_importfrom_run", importResult({ created: made(`${source} bot`) }));
      },
      bots_engine_check: ({ engine }: any) => ({ engine, ready: engine === "codex" }),
    });
    expect(checkbox("Claude Code").getAttribute("aria-checked")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    const bringIn = await screen.findByRole("button", { name: "Bring in 2 bots and continue" });
    fireEvent.click(bringIn);
    expect((await screen.findByRole("alert")).textContent)
      .toBe("Codex said no. Press the button to try again. Anything already added stays added.");
    expect(routeCalls(invoke, "bots_importfrom_run")).toEqual([
      { source: "claude", ids: ["claude-1"] }, { source: "codex", ids: ["codex-1"] },
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Bring in 1 bot and continue" }));
    await waitFor(() => expect(done).toHaveBeenCalledWith(["codex"]));
    expect(routeCalls(invoke, "bots_importfrom_run").slice(2)).toEqual([{ source: "codex", ids: ["codex-1"] }]);
    expect(routeCalls(invoke, "bots_model_set")).toEqual([{ mode: "codex" }]);
    expect(localStorage.getItem("tavro-ai-picks")).toBe('["claude_code","codex"]');
    expect(localStorage.getItem("tavro-ai-ready")).toBe('["codex"]');
  });

  it("with only Grok ticked scans no bots and, once Grok is ready, has nothing to bring over", async () => {
    const { invoke } = await renderStep({
      bots_ai_detect: { grok: { installed: true } },
      bots_engine_check: { engine: "grok", ready: true },
    });
    expect(checkbox("Claude Code").getAttribute("aria-checked")).toBe("false");
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(await screen.findByText("You're ready to go")).toBeTruthy();
    expect(screen.getByText(/No bots to bring over from here/)).toBeTruthy();
    expect(screen.getByText(/Have agents in Grok Bot\? Bring them over/)).toBeTruthy();
    expect(routeCalls(invoke, "bots_importfrom_scan")).toEqual([]);
  });

  it("brings the Grok Bot agents of a pasted reply in with the rest, once the reply is read", async () => {
    const { invoke, done } = await renderStep({
      bots_ai_detect: { grok_bot: { installed: true } },
      bots_engine_check: { engine: "grok", ready: true },
      bots_importfrom_agents_request: { text: "Send me your agents" },
      bots_importfrom_agents_preview: checkedAnswer("bots_importfrom_agents_preview", agentsPreview([
        foundItem({ id: "g1", name: "Closer" }), foundItem({ id: "g2", name: "Scout" }), foundItem({ id: "g3", name: "Old", exists: true }),
      ])),
      bots_importfrom_agents_apply: checkedAnswer("bots_importfrom_agents_apply", importResult({ created: made("Closer", "Scout") })),
    });
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    fireEvent.change(await screen.findByRole("textbox", { name: "Grok Bot's reply" }), { target: { value: "```json {} ```" } });
    expect((screen.getByRole("button", { name: "Continue" }) as HTMLButtonElement).disabled).toBe(true);
    const bringIn = await screen.findByRole("button", { name: "Bring in 2 bots and continue" });
    expect((bringIn as HTMLButtonElement).disabled).toBe(false);
    expect(screen.queryByRole("button", { name: /^Add / })).toBeNull();
    fireEvent.click(bringIn);
    await waitFor(() => expect(done).toHaveBeenCalledWith(["grok"]));
    expect(routeCalls(invoke, "bots_importfrom_agents_apply")).toEqual([{ text: "```json {} ```", ids: ["g1", "g2"] }]);
  });
});
