import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { fakeRoutes } from "../../testing/botRoutes";
import { ConnectorSharingBlock, NO_ASKING_LINE } from "./ConnectorSharingBlock";
import { GrokBotBlock } from "./GrokBotBlock";
import { GROK_BOT_MEMORY_LINE, GROK_BOT_NO_SERVER_LINE, reachLine } from "./sharingText";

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

  it("lists what each app reaches and offers no switch for asking between apps, which no tool does", async () => {
    const call = fakeRoutes({ bots_bridge_get: () => STATE });
    render(<ConnectorSharingBlock call={call} />);
    expect(await screen.findByText(NO_ASKING_LINE)).toBeTruthy();
    expect(screen.queryByRole("switch")).toBeNull();
    expect(screen.getByText(/and 2 more$/)).toBeTruthy();
    expect(screen.getAllByText("Not on this computer")).toHaveLength(2);
  });

  it("shows nothing at all when the state cannot be read", async () => {
    const { container } = render(<ConnectorSharingBlock call={fakeRoutes({})} />);
    await act(async () => {});
    expect(container.textContent).toBe("");
  });
});

describe("the Grok Bot links", () => {
  const routes = (kept: Record<string, unknown>, extra = {}) => fakeRoutes({
    bots_ai_detect: () => ({
      claude_code: { installed: false, signed_in: false }, codex: { installed: false, signed_in: false },
      grok: { installed: false, signed_in: false }, grok_bot: { installed: true }, hermes: { installed: false }, openclaw: { installed: false },
    }),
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

  it("offers no line while no team server is set up", async () => {
    render(<GrokBotBlock call={routes({ mcp_url: null })} />);
    expect(await screen.findByText(GROK_BOT_NO_SERVER_LINE)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Copy line" })).toBeNull();
    expect(document.body.textContent).not.toContain("/mcp");
  });

  it("copies the line naming the team server's MCP endpoint, and shows it for copying by hand when the clipboard fails", async () => {
    const line = "Add a custom MCP server called Tavro at https://team.example/mcp and connect it, so you can read my Tavro memories.";
    for (const [copy, shown] of [
      [vi.fn(async () => {}), "Copied"],
      [vi.fn(async () => { throw new Error("denied"); }), line],
    ] as const) {
      render(<GrokBotBlock call={routes({ mcp_url: "https://team.example/mcp" })} copy={copy} />);
      expect(await screen.findByText(GROK_BOT_MEMORY_LINE)).toBeTruthy();
      fireEvent.click(screen.getByRole("button", { name: "Copy line" }));
      expect(await screen.findByText(shown)).toBeTruthy();
      expect(copy).toHaveBeenCalledWith(line);
      cleanup();
    }
  });
});
