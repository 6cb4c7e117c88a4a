import { fireEvent, render, screen } from "@testing-library/react";
import { FileList, foldedLabel } from "./FilesBlock";
import type { FileEntry } from "./messageFiles";

const openPreview = vi.fn();
vi.mock("./openPreview", () => ({ openPreview: (...a: unknown[]) => openPreview(...a) }));

const file = (name: string, extra: Partial<FileEntry> = {}): FileEntry => ({
  path: `/home/ann/Tavro/Ada/${name}`, name, kind: /\.png$/.test(name) ? "image" : /\.pdf$/.test(name) ? "pdf" : "text", ...extra,
});
const ada = { id: "ada", name: "Ada" };

describe("the files block", () => {
  it("nine images show eight in a strip and the button for all nine", () => {
    const images = Array.from({ length: 9 }, (_, i) => file(`p${i}.png`));
    render(<FileList files={images} bot={ada} mine={false} />);
    expect(screen.getByRole("list").querySelectorAll(".pv-tile")).toHaveLength(8);
    fireEvent.click(screen.getByRole("button", { name: "Show all 9 files" }));
    expect(screen.getByRole("list").querySelectorAll(".pv-tile")).toHaveLength(9);
  });

  it.each([[1, "big"], [3, "grid"]])("%s image(s) show as a %s", (n, form) => {
    const { container } = render(<FileList files={Array.from({ length: n }, (_, i) => file(`p${i}.png`))} bot={ada} mine />);
    expect(container.querySelector(".pv-files.mine")).toBeTruthy();
    expect(container.querySelector(form === "big" ? ".pv-tile.big" : `.pv-grid.n${n}`)).toBeTruthy();
  });

  it("two written PDFs start folded, open, and fold again", () => {
    const pdfs = [file("a.pdf", { written: true }), file("b.pdf", { written: true })];
    render(<FileList files={pdfs} bot={ada} mine={false} />);
    fireEvent.click(screen.getByRole("button", { name: /2 files saved in Ada's folder/ }));
    expect(screen.getAllByRole("button", { name: /\.pdf$/ })).toHaveLength(2);
    fireEvent.click(screen.getByRole("button", { name: "Hide files" }));
    expect(screen.getByRole("button", { name: /2 files saved in Ada's folder/ })).toBeTruthy();
  });

  it.each<[FileEntry[], string]>([
    [[file("a.pdf", { written: true })], "Saved a.pdf"],
    [[file("a.pdf", { written: true }), file("b.pdf", { written: true })], "2 files saved in the folder"],
  ])("the folded button reads %#", (files, label) => {
    expect(foldedLabel(files, files.length === 1 ? ada : null)).toBe(label);
  });

  it("a reply with an image among written files notes them, and a file opens the lightbox on all at its place", () => {
    const files = [file("chart.png"), file("notes.txt", { written: true })];
    render(<FileList files={files} bot={ada} mine={false} />);
    expect(screen.getByText("1 file saved in Ada's folder while answering")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /notes\.txt/ }));
    expect(openPreview).toHaveBeenCalledWith(files, 1);
  });
});
