import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { rootsAnswer } from "../testing/fileAnswers";

afterEach(() => {
  delete window.__TAVRO__;
});

async function rowInShell(rebuild: () => unknown) {
  const { module, invoke } = await loadInShell(() => import("./UpdatesSupportPage"), (name) =>
    name === "roots" ? rootsAnswer("/home/ana") : name === "build_rebuild_all" ? rebuild() : null);
  render(<module.RebuildMemoryRow />);
  const button = () => screen.getByRole("button", { name: "Rebuild" }) as HTMLButtonElement;
  await waitFor(() => expect(button().disabled).toBe(false));
  const rebuilds = () => invoke.mock.calls.filter(([name]) => name === "build_rebuild_all");
  return { button, rebuilds };
}

const STARTED = { ok: true, started: true, running: true, root: "/home/ana" };

describe("rebuilding the memory", () => {
  it("asks first, and neither a second press nor Cancel sends anything", async () => {
    const { button, rebuilds } = await rowInShell(() => STARTED);
    fireEvent.click(button());
    expect(screen.getByText("This reads every note again from the start. Your memories stay until the new ones are ready.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.getByText("Reads every note again from the start. Rarely needed, and it can take a while.")).toBeTruthy();
    fireEvent.click(button());
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(rebuilds()).toEqual([]);
  }, LOAD_TIMEOUT_MS);

  it.each([
    ["a started rebuild", () => STARTED, "Rebuilding your memory from your notes. You can keep working."],
    ["the program's answer while the brain is off", () => ({ unavailable: true, error: "The local AI brain is offline. Turn it on, then rebuild." }),
      "The local AI brain is offline. Turn it on, then rebuild."],
    ["a call that failed without a reason", () => { throw new Error(""); }, "Your memory is offline right now."],
  ])("after %s says %j", async (_case, rebuild, line) => {
    const { button, rebuilds } = await rowInShell(rebuild);
    fireEvent.click(button());
    fireEvent.click(screen.getAllByRole("button", { name: "Rebuild" }).at(-1)!);
    expect(await screen.findByText(line)).toBeTruthy();
    expect(rebuilds()).toEqual([["build_rebuild_all", { root: "/home/ana" }]]);
  }, LOAD_TIMEOUT_MS);
});
