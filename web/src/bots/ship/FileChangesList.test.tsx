import { fireEvent, render, screen } from "@testing-library/react";
import { FileChangesList } from "./FileChangesList";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

const record = {
  run_id: "r1", other: [],
  files: [
    { path: "notes/plan.md", op: "modified" as const, added: 1, removed: 1, state: "ok" as const },
    { path: "todo.md", op: "created" as const, added: 0, removed: 0, state: "changed" as const },
  ],
};
const changes = {
  shared: true,
  other: [{ path: "logo.png", why: "binary" }, { path: "dump.csv", why: "large" }],
  files: [
    { ...record.files[0], hunks: [{ old_start: 3, new_start: 3, lines: [{ t: " ", s: "# Plan" }, { t: "-", s: "old" }, { t: "+", s: "new" }] }], truncated: true },
    { ...record.files[1], hunks: [] },
  ],
};

describe("the file changes of a run", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("opens the first file's diff, offers undo only where the file is as the run left it", async () => {
    const onUndo = vi.fn();
    render(<FileChangesList record={record} call={vi.fn(async () => changes)} busy={false} onUndo={onUndo} />);
    const table = await screen.findByRole("table", { name: "Changes in notes/plan.md" });
    expect([...table.querySelectorAll("tr")].map((tr) => tr.textContent)).toEqual(["3# Plan", "4−removedold", "4+addednew"]);
    expect(screen.getByText("The rest of this diff is too long to show here.")).toBeTruthy();
    expect(screen.getByText("Another thread worked in this folder at the same time, so some of these edits may be from it.")).toBeTruthy();
    expect(screen.getByText("Also changed, can't be shown or undone here: logo.png (not a text file), dump.csv (too large to show).")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Undo this file" }));
    expect(onUndo).toHaveBeenCalledWith("notes/plan.md");
    fireEvent.click(screen.getByRole("button", { name: /todo\.md/ }));
    expect(screen.getByText("An empty file.")).toBeTruthy();
    expect(screen.getByText("Changed again since, so undo is off for this file.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Undo this file" })).toBeNull();
  });

  it("a failed load says why", async () => {
    render(<FileChangesList record={record} call={vi.fn(async () => { throw new Error("run_not_found"); })} busy={false} />);
    expect(await screen.findByText("Could not load the changes: run_not_found")).toBeTruthy();
  });
});
