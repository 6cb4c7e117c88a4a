import { cleanup, configure, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../../api", () => ({ api: { readFile: vi.fn(), revealPath: vi.fn() } }));
const { api } = await import("../../api");
const mocked = api as unknown as Record<string, ReturnType<typeof vi.fn>>;
const { FileViewer } = await import("./FileViewer");

beforeEach(() => { for (const fn of Object.values(mocked)) fn.mockReset(); });
afterEach(cleanup);

const deferred = () => {
  let resolve: (value: unknown) => void = () => {};
  const promise = new Promise((r) => { resolve = r; });
  return { promise, resolve };
};

describe("the read-only file viewer", () => {
  it("shows Loading… and then the file's text under its name", async () => {
    const answer = deferred();
    mocked.readFile.mockReturnValue(answer.promise);
    render(<FileViewer path="/h/.claude/CLAUDE.md" onClose={() => {}} />);
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(screen.getByText("read-only")).toBeTruthy();
    answer.resolve({ name: "CLAUDE.md", content: "# Rules\nBe brief." });
    expect(await screen.findByText(/Be brief\./)).toBeTruthy();
    expect(screen.getByRole("heading").textContent).toBe("CLAUDE.md");
    expect(mocked.readFile).toHaveBeenCalledWith("/h/.claude/CLAUDE.md");
  });

  it.each<[string, () => void, string]>([
    ["an answer with an error", () => mocked.readFile.mockResolvedValue({ error: "file is too large to show" }), "file is too large to show"],
    ["the answer outside the desktop shell", () => mocked.readFile.mockResolvedValue({ unavailable: true }), "Could not open that file."],
    ["an answer without text", () => mocked.readFile.mockResolvedValue({ content: 12 }), "Could not open that file."],
    ["a refusal of a path outside the allowed folders", () => mocked.readFile.mockRejectedValue("path is outside the allowed folders"), "Could not open that file."],
    ["a missing file", () => mocked.readFile.mockRejectedValue("No such file or directory (os error 2)"), "Could not open that file."],
  ])("%s shows a warning", async (_, answer, text) => {
    answer();
    render(<FileViewer path="/etc/x" onClose={() => {}} />);
    const card = await screen.findByText(text);
    expect(card.className).toContain("warn-card");
    expect(screen.getByRole("heading").textContent).toBe("/etc/x");
  });

  it("drops the answer for a path it has moved away from", async () => {
    const first = deferred();
    mocked.readFile.mockReturnValueOnce(first.promise).mockResolvedValueOnce({ name: "b.md", content: "second file" });
    const view = render(<FileViewer path="/h/a.md" onClose={() => {}} />);
    view.rerender(<FileViewer path="/h/b.md" onClose={() => {}} />);
    expect(await screen.findByText("second file")).toBeTruthy();
    first.resolve({ name: "a.md", content: "first file" });
    await first.promise;
    await Promise.resolve();
    expect(screen.queryByText("first file")).toBeNull();
    expect(screen.getByText("second file")).toBeTruthy();
  });

  it("closes on Escape, on the background and on Close, not on a click inside, and reveals the file", async () => {
    mocked.readFile.mockResolvedValue({ name: "a.md", content: "text" });
    mocked.revealPath.mockRejectedValue("no file manager");
    const onClose = vi.fn();
    const view = render(<FileViewer path="/h/a.md" onClose={onClose} />);
    await screen.findByText("text");
    fireEvent.click(screen.getByText("text"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: /^Show in / }));
    expect(mocked.revealPath).toHaveBeenCalledWith("/h/a.md");
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.click(view.container.querySelector(".cs-viewer") as Element);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(3);
  });
});
