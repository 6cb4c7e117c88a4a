import { fireEvent, render, screen } from "@testing-library/react";
import { useRef } from "react";
import { useFocusTrap } from "./useFocusTrap";

function Overlay({ name, onClose, children }: { name: string; onClose: () => void; children?: React.ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box, onClose);
  return (
    <div ref={box} role="dialog" aria-label={name}>
      <button type="button">{name} first</button>
      <button type="button">{name} last</button>
      {children}
    </div>
  );
}

describe("useFocusTrap", () => {
  it("wraps Tab both ways inside the overlay", () => {
    render(<Overlay name="Menu" onClose={() => {}} />);
    expect(document.activeElement?.textContent).toBe("Menu first");
    fireEvent.keyDown(document.activeElement!, { key: "Tab", shiftKey: true });
    expect(document.activeElement?.textContent).toBe("Menu last");
    fireEvent.keyDown(document.activeElement!, { key: "Tab" });
    expect(document.activeElement?.textContent).toBe("Menu first");
  });

  it("lets only the overlay opened last answer Escape", () => {
    const closeMenu = vi.fn();
    const closeDialog = vi.fn();
    const { rerender } = render(<Overlay name="Menu" onClose={closeMenu} />);
    rerender(<Overlay name="Menu" onClose={closeMenu}><Overlay name="Dialog" onClose={closeDialog} /></Overlay>);
    expect(document.activeElement?.textContent).toBe("Dialog first");
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect([closeMenu.mock.calls.length, closeDialog.mock.calls.length]).toEqual([0, 1]);
    rerender(<Overlay name="Menu" onClose={closeMenu} />);
    expect(document.activeElement?.textContent).toBe("Menu first");
    fireEvent.keyDown(screen.getByText("Menu last"), { key: "Escape" });
    expect(closeMenu).toHaveBeenCalledTimes(1);
  });
});
