import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { fakeRoutes } from "../../testing/botRoutes";
import { ConnectorSharingBlock } from "./ConnectorSharingBlock";
import { GrokBotBlock } from "./GrokBotBlock";
import { grokBotLine, reachLine } from "./sharingText";

const TEN = ["Gmail", "Calendar", "Drive", "Notion", "Linear", "Slack", "GitHub", "Figma", "Sentry", "Asana"];

describe("what each AI app can reach", () => {
  it.each([
    [{ installed: true, apps: TEN }, "Gmail, Calendar, Drive, Notion, Linear, Slack, GitHub, Figma and 2 more"],
    [{ installed: true, apps: TEN.slice(0, 8) }, "Gmail, Calendar, Drive, Notion, Linear, Slack, GitHub, Figma"],
    [{ installed: true, apps: [] }, "No connectors added yet"],
    [{ installed: false, apps: ["Gmail"] }, "Not on this computer"],
    [undefined, "Not on this computer"],
  ])("%o reads %s", (reach, line) => expect(reachLine(reach)).toBe(line));
});

describe("sharing connectors between AI apps", () => {
  const STATE = { on: false, webhook_url: "", key_set: false, reach: { claude_code: { installed: true, apps: TEN }, codex: { installed: false, apps: [] } } };

  it("merges the switch's answer into what is shown", async () => {
    const call = fakeRoutes({ bots_bridge_get: () => STATE, bots_bridge_set: ({ on }) => ({ on, webhook_url: "", key_set: false }) });
    render(<ConnectorSharingBlock call={call} />);
    const flip = await screen.findByRole("switch", { name: "Let my AI apps ask each other" });
    fireEvent.click(flip);
    await waitFor(() => expect(flip.getAttribute("aria-checked")).toBe("true"));
    expect(call).toHaveBeenCalledWith("bots_bridge_set", { on: true });
    expect(screen.getByText(/and 2 more$/)).toBeTruthy();
    expect(screen.getAllByText("Not on this computer")).toHaveLength(2);
  });

  it("shows the switch's error under the block and nothing at all when the state cannot be read", async () => {
    const { unmount } = render(<ConnectorSharingBlock call={fakeRoutes({ bots_bridge_get: () => STATE })} />);
    fireEvent.click(await screen.findByRole("switch", { name: "Let my AI apps ask each other" }));
    expect((await screen.findByRole("alert")).textContent).toBe("not available: bots_bridge_set is not part of this build yet");
    unmount();
    const { container } = render(<ConnectorSharingBlock call={fakeRoutes({})} />);
    await act(async () => {});
    expect(container.textContent).toBe("");
  });
});

describe("the Grok Bot links", () => {
  const routes = (kept: Record<string, unknown>, extra = {}) => fakeRoutes({
    bots_ai_detect: () => ({ grok_bot: { installed: true } }),
    bots_bridge_get: () => ({ on: true, webhook_url: "https://hook.example/run", key_set: false, ...kept }),
    bots_bridge_set: (args) => ({ on: true, webhook_url: args.webhook_url, key_set: "key" in args || kept.key_set === true }),
    bots_bridge_test: () => ({ message: "Sent. The routine took the test task." }),
    ...extra,
  });

  it("saves a new address without a key, and offers the test only once a key is stored", async () => {
    const call = routes({});
    render(<GrokBotBlock call={call} />);
    const address = await screen.findByDisplayValue("https://hook.example/run");
    expect(screen.getByText("App found")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Send test" })).toBeNull();
    fireEvent.change(address, { target: { value: "https://hook.example/other" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(call).toHaveBeenCalledWith("bots_bridge_set", { webhook_url: "https://hook.example/other" }));
    expect(await screen.findByText("Saved. The key is in your system keychain.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Send test" })).toBeNull();

    fireEvent.change(screen.getByPlaceholderText("Webhook key"), { target: { value: "k-1" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(call).toHaveBeenLastCalledWith("bots_bridge_set", { webhook_url: "https://hook.example/other", key: "k-1" }));
    fireEvent.click(await screen.findByRole("button", { name: "Send test" }));
    expect(await screen.findByText("Sent. The routine took the test task.")).toBeTruthy();
    expect(screen.getByPlaceholderText("Key saved")).toBeTruthy();
  });

  it("shows the line itself when the clipboard refuses it", async () => {
    render(<GrokBotBlock call={routes({})} copy={async () => { throw new Error("denied"); }} />);
    fireEvent.click(await screen.findByRole("button", { name: "Copy line" }));
    expect((await screen.findByRole("status")).textContent).toBe(grokBotLine());
    expect(grokBotLine("https://team.example")).toBe(
      "Add a custom MCP server called Tavro at https://team.example/mcp and connect it, so you can read and save my Tavro memories.");
  });

  it("reads Copied after a copy", async () => {
    const copy = vi.fn(async () => {});
    render(<GrokBotBlock call={routes({})} copy={copy} />);
    fireEvent.click(await screen.findByRole("button", { name: "Copy line" }));
    expect(await screen.findByRole("button", { name: "Copied" })).toBeTruthy();
    expect(copy).toHaveBeenCalledWith(grokBotLine());
  });
});
