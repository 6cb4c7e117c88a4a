import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { fakeRoutes } from "../../testing/botRoutes";
import { ImportedAppsBlock } from "./ImportedAppsBlock";

const LINEAR = {
  name: "linear", from_label: "Cursor", where: "global", ready: false,
  needs: [{ key: "LINEAR_API_KEY", label: "API key", set: true }, { key: "LINEAR_TEAM", label: "Team id", set: false }],
};
// The record the key save answers: the app with every key it needs now set.
const KEYS_SET = { ...LINEAR, ready: true, needs: LINEAR.needs.map((need) => ({ ...need, set: true })) };

describe("the apps brought over from other AI apps", () => {
  it("sends only the key that was typed, then closes the editor", async () => {
    const call = fakeRoutes({ bots_connectors_imported: () => ({ servers: [LINEAR] }), bots_connectors_set_keys: () => KEYS_SET });
    const changed = vi.fn();
    render(<ImportedAppsBlock call={call} onChanged={changed} />);
    expect(await screen.findByText("From Cursor, global. Needs one key before your bots can use it.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add keys" }));
    expect(screen.getByText("API key (saved)")).toBeTruthy();
    expect(screen.getByPlaceholderText("Leave empty to keep it")).toBeTruthy();
    const save = screen.getByRole("button", { name: "Save" }) as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Paste it here"), { target: { value: "team-42" } });
    fireEvent.click(save);
    await waitFor(() => expect(call).toHaveBeenCalledWith("bots_connectors_set_keys", { name: "linear", values: { LINEAR_TEAM: "team-42" } }));
    await waitFor(() => expect(screen.queryByRole("button", { name: "Save" })).toBeNull());
    expect(changed).toHaveBeenCalled();
  });

  it("lists what a scan found except apps already here or found twice, and brings over the ticked ones", async () => {
    let imported: unknown[] = [];
    const call = fakeRoutes({
      bots_connectors_imported: () => ({ servers: imported }),
      bots_connectors_import_scan: () => ({ servers: [
        { id: "c1", name: "linear", from: "cursor", from_label: "Cursor", where: "global", needs: [{ key: "K" }] },
        { id: "c2", name: "notion", from: "codex", from_label: "Codex", exists: true },
        { id: "c3", name: "sentry", from: "codex", from_label: "Codex", duplicate: true },
        { id: "c4", name: "github", from: "claude_code", from_label: "Claude Code" },
      ] }),
      bots_connectors_import_run: ({ ids }) => {
        imported = [{ ...LINEAR, needs: [{ key: "K" }] }];
        return { added: ids };
      },
    });
    render(<ImportedAppsBlock call={call} />);
    expect(await screen.findByText(/Apps you set up in Cursor, Claude Desktop, Codex, Hermes or OpenClaw can come over too/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Look for apps" }));
    await screen.findByText("From Cursor, global. 1 key to add again");
    const boxes = screen.getAllByRole("checkbox") as HTMLInputElement[];
    expect(boxes.map((b) => b.closest("label")?.querySelector(".b-scan-name")?.textContent)).toEqual(["Linear", "GitHub"]);
    expect(boxes.map((b) => b.checked)).toEqual([true, false]);
    fireEvent.click(screen.getByRole("button", { name: "Bring over 1" }));
    expect(await screen.findByText("Brought over 1 app. Nothing was changed in the other apps.")).toBeTruthy();
    expect(call).toHaveBeenCalledWith("bots_connectors_import_run", { ids: ["c1"] });
    expect(screen.queryAllByRole("checkbox")).toHaveLength(0);
    expect(await screen.findByText("From Cursor, global. Needs one key before your bots can use it.")).toBeTruthy();
  });

  it.each([
    ["bots_connectors_import_scan", "Look for apps", "not available: bots_connectors_import_scan is not part of this build yet"],
    ["bots_connectors_remove", "Remove", "not available: bots_connectors_remove is not part of this build yet"],
  ])("shows the error of %s and keeps the list", async (_route, button, error) => {
    const call = fakeRoutes({ bots_connectors_imported: () => ({ servers: [LINEAR] }) });
    render(<ImportedAppsBlock call={call} />);
    fireEvent.click(await screen.findByRole("button", { name: button }));
    expect((await screen.findByRole("status")).textContent).toBe(error);
    expect(screen.getByText("Linear")).toBeTruthy();
  });

  it("says nothing new was found and uses its own words when an error has no text", async () => {
    const call = fakeRoutes({
      bots_connectors_imported: () => ({ servers: [] }),
      bots_connectors_import_scan: () => ({ servers: [{ id: "c2", name: "notion", exists: true }] }),
    });
    render(<ImportedAppsBlock call={call} />);
    fireEvent.click(await screen.findByRole("button", { name: "Look for apps" }));
    expect(await screen.findByText("No new apps found in your other AI apps.")).toBeTruthy();
    call.mockImplementationOnce(async () => { throw new Error(""); });
    fireEvent.click(screen.getByRole("button", { name: "Look for apps" }));
    expect((await screen.findByRole("status")).textContent).toBe("Could not look.");
  });
});
