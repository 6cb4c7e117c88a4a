import { configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { DeleteBotDialog, NameBotDialog, NewBotDialog, RenameBotDialog } from "./BotDialogs";

configure({ asyncUtilTimeout: LOAD_TIMEOUT_MS });

const SUNNY = { id: "sunny", name: "Sunny", is_standard: true };

// The bots wrapper throws the error text of an ok:false answer.
function seams(routes: Record<string, (args: any) => unknown> = {}) {
  const calls: [string, any][] = [];
  const call = vi.fn(async (route: string, args: any = {}) => {
    calls.push([route, args]);
    const answer = routes[route];
    return answer ? answer(args) : {};
  });
  return { calls, seams: { call, toast: vi.fn(), reloadBots: vi.fn() } };
}
const fail = (text: string) => () => {
  throw new Error(text);
};

afterEach(() => vi.unstubAllGlobals());

describe("name prompt", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("Escape keeps the name and still records that the prompt was answered", async () => {
    const { calls, seams: s } = seams();
    const close = vi.fn();
    render(<NameBotDialog bot={SUNNY} seams={s} close={close} />);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Pip" } });
    fireEvent.keyDown(screen.getByLabelText("Name"), { key: "Escape" });
    await waitFor(() => expect(close).toHaveBeenCalled());
    expect(calls).toEqual([
      ["bots_update", { id: "sunny", patch: { name: "Sunny" } }],
      ["bots_meta_set", { key: "name_prompt_done", value: "1" }],
    ]);
  });

  it("offers four suggestions other than the typed text and closes even when saving fails", async () => {
    const { calls, seams: s } = seams({ bots_update: fail("bot_not_found") });
    const close = vi.fn();
    render(<NameBotDialog bot={SUNNY} seams={s} close={close} />);
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Pip", "Juniper", "Otto", "Maple", 'Keep "Sunny"', "Save name"]);
    fireEvent.click(screen.getByText("Maple"));
    fireEvent.click(screen.getByText("Save name"));
    await waitFor(() => expect(close).toHaveBeenCalled());
    expect(s.toast).toHaveBeenCalledWith("bot_not_found");
    expect(calls.map(([r]) => r)).toEqual(["bots_update", "bots_meta_set"]);
  });
});

describe("new bot", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("cannot be created with a blank name, by button or Enter", () => {
    const { calls, seams: s } = seams();
    render(<NewBotDialog seams={s} close={vi.fn()} chosen={vi.fn()} openImport={vi.fn()} />);
    fireEvent.change(screen.getByPlaceholderText("For example: Scout"), { target: { value: "   " } });
    fireEvent.keyDown(screen.getByPlaceholderText("For example: Scout"), { key: "Enter" });
    expect((screen.getByText("Create bot") as HTMLButtonElement).disabled).toBe(true);
    expect(calls).toEqual([]);
  });

  it("stays open with the error when creating fails", async () => {
    const { seams: s } = seams({ bots_create: fail("Too many bots") });
    const close = vi.fn();
    render(<NewBotDialog seams={s} close={close} chosen={vi.fn()} openImport={vi.fn()} />);
    fireEvent.change(screen.getByPlaceholderText("For example: Scout"), { target: { value: " Scout " } });
    fireEvent.click(screen.getByText("Create bot"));
    await waitFor(() => expect(s.toast).toHaveBeenCalledWith("Too many bots"));
    expect(close).not.toHaveBeenCalled();
    expect((screen.getByText("Create bot") as HTMLButtonElement).disabled).toBe(false);
  });

  it.each([
    [() => ({ bot: { id: "b7", name: "Api" }, project: { git: true } }), "Api is ready. Each thread works on its own copy of the code.", "b7"],
    [() => ({ bot: { id: "b8", name: "Docs" }, project: { git: false } }), "Docs is ready to work in that folder.", "b8"],
    [fail("That folder could not be opened."), "Drop a folder there to make a code bot for it.", null],
    [fail("path_outside_scope"), "path_outside_scope", null],
  ])("from a code folder: %#", async (answer, message, botId) => {
    vi.stubGlobal("prompt", () => " /home/u/code/api ");
    const { calls, seams: s } = seams({ bots_create_project: answer });
    const chosen = vi.fn();
    const close = vi.fn();
    render(<NewBotDialog seams={s} close={close} chosen={chosen} openImport={vi.fn()} />);
    fireEvent.click(screen.getByText("From a code folder"));
    await waitFor(() => expect(s.toast).toHaveBeenCalledWith(message));
    expect(calls[0]).toEqual(["bots_create_project", { path: "/home/u/code/api" }]);
    expect(chosen.mock.calls).toEqual(botId ? [[botId]] : []);
    expect(close).toHaveBeenCalledTimes(botId ? 1 : 0);
  });
});

describe("rename and delete", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("a failed rename shows its error and reloads the list the server holds", async () => {
    const { seams: s } = seams({ bots_update: fail("name_taken") });
    render(<RenameBotDialog bot={SUNNY} seams={s} close={vi.fn()} />);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: " Otto " } });
    fireEvent.keyDown(screen.getByLabelText("Name"), { key: "Enter" });
    await waitFor(() => expect(s.toast).toHaveBeenCalledWith("name_taken"));
    expect(s.toast).not.toHaveBeenCalledWith("Renamed to Otto");
    expect(s.reloadBots).toHaveBeenCalled();
  });

  it("a blank rename closes without a call", () => {
    const { calls, seams: s } = seams();
    const close = vi.fn();
    render(<RenameBotDialog bot={SUNNY} seams={s} close={close} />);
    fireEvent.change(screen.getByLabelText("Name"), { target: { value: "  " } });
    fireEvent.click(screen.getByText("Save name"));
    expect(close).toHaveBeenCalled();
    expect(calls).toEqual([]);
  });

  it.each([
    [() => ({ ok: true }), "Deleted Sunny", ["sunny"]],
    [fail("bot_busy"), "bot_busy", []],
  ])("delete %#: the toast and whether the bot counts as gone", async (answer, message, gone) => {
    const { seams: s } = seams({ bots_delete: answer });
    const deleted = vi.fn();
    render(<DeleteBotDialog bot={SUNNY} seams={s} close={vi.fn()} deleted={deleted} />);
    fireEvent.click(screen.getByText("Delete"));
    await waitFor(() => expect(s.toast).toHaveBeenCalledWith(message));
    expect(deleted.mock.calls).toEqual(gone.map((id) => [id]));
    expect(s.reloadBots).toHaveBeenCalled();
  });
});
