import { act, fireEvent, render, screen } from "@testing-library/react";
import { QuickCapture } from "./QuickCapture";
import { fileContent, fileWritten } from "../../testing/fileAnswers";

const api = vi.hoisted(() => ({ readFile: vi.fn(), writeFile: vi.fn() }));
vi.mock("../../api", () => ({ api }));

const onClose = vi.fn();

function renderCapture() {
  render(<QuickCapture root="/home/ann" onClose={onClose} />);
  const box = screen.getByRole("textbox") as HTMLTextAreaElement;
  expect(box.placeholder).toBe("Type anything…  (Cmd/Ctrl+Enter to save)");
  return box;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.clearAllMocks();
  api.readFile.mockResolvedValue(fileContent("/home/ann/Captures.md", "# Captures\n"));
});
afterEach(() => vi.useRealTimers());

describe("quick capture", () => {
  it("saves on Ctrl+Enter, confirms, and closes shortly after", async () => {
    api.writeFile.mockImplementation(async (path: string, content: string) => fileWritten(path, content));
    const box = renderCapture();
    expect(screen.getByText("Save note")).toHaveProperty("disabled", true);
    fireEvent.change(box, { target: { value: "call the bank" } });
    await act(async () => void fireEvent.keyDown(box, { key: "Enter", ctrlKey: true }));
    expect(api.writeFile).toHaveBeenCalledWith("/home/ann/Captures.md", expect.stringContaining("** call the bank\n"));
    expect(screen.getByRole("dialog").textContent).toContain("✓ Captured to Captures.md.");
    await act(async () => void vi.advanceTimersByTime(899));
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => void vi.advanceTimersByTime(1));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("keeps the text and stays open when the write fails", async () => {
    api.writeFile.mockRejectedValue("No space left on device (os error 28)");
    const box = renderCapture();
    fireEvent.change(box, { target: { value: "do not lose me" } });
    await act(async () => void fireEvent.click(screen.getByText("Save note")));
    expect(screen.getByRole("alert").textContent).toBe("Could not save to Captures.md: No space left on device (os error 28)");
    expect(box.value).toBe("do not lose me");
    expect(screen.queryByText(/Captured to/)).toBeNull();
    await act(async () => void vi.advanceTimersByTime(2000));
    expect(onClose).not.toHaveBeenCalled();
  });

  it("writes nothing when the file exists but cannot be read", async () => {
    api.readFile.mockRejectedValue("Permission denied (os error 13)");
    const box = renderCapture();
    fireEvent.change(box, { target: { value: "note" } });
    await act(async () => void fireEvent.click(screen.getByText("Save note")));
    expect(api.writeFile).not.toHaveBeenCalled();
    expect(screen.getByRole("alert").textContent).toContain("Permission denied (os error 13)");
    expect(box.value).toBe("note");
  });
});
