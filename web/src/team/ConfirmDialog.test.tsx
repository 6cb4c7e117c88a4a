import { fireEvent, render, screen } from "@testing-library/react";
import { ConfirmDialog } from "./ConfirmDialog";

function dialog() {
  const order: string[] = [];
  const view = render(<ConfirmDialog title="Connect Gmail?" points={["Reads your mail", false, "", undefined, "Keeps it here"]}
    onConfirm={() => order.push("confirm")} onClose={() => order.push("close")} />);
  return { order, view };
}

describe("the confirmation dialog", () => {
  it("shows only the points that are there, and opens with the focus on the confirming button", () => {
    dialog();
    expect(screen.getAllByRole("listitem").map((li) => li.textContent)).toEqual(["Reads your mail", "Keeps it here"]);
    expect(document.activeElement?.textContent).toBe("Continue");
  });

  it("confirming closes first and then goes on", () => {
    const { order } = dialog();
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    expect(order).toEqual(["close", "confirm"]);
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["Cancel", () => fireEvent.click(screen.getByRole("button", { name: "Cancel" }))],
    ["the backdrop", () => fireEvent.click(document.querySelector(".team-confirm-backdrop")!)],
  ])("%s closes without confirming", (_, leave) => {
    const { order } = dialog();
    fireEvent.click(screen.getByRole("dialog"));
    leave();
    expect(order).toEqual(["close"]);
  });

  it("stops listening for Escape once it is gone", () => {
    const { order, view } = dialog();
    view.unmount();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(order).toEqual([]);
  });
});
