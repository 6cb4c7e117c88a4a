import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { CodeView } from "./CodeView";
import { MarkdownView, type MarkdownViewProps } from "./MarkdownView";

const openImage = vi.fn();
const Markdown = (props: Omit<MarkdownViewProps, "openImage">) => <MarkdownView {...props} openImage={openImage} />;

const fence = (lines: number) => "```js\n" + Array.from({ length: lines }, (_, i) => `let v${i} = ${i};`).join("\n") + "\n```";

describe("the Markdown view of replies", () => {
  it.each([[15, true], [14, false]])("a code block of %s lines starts collapsed: %s", (lines, collapsed) => {
    const { container } = render(<Markdown source={fence(lines)} />);
    expect(Boolean(container.querySelector(".pv-pre.clipped"))).toBe(collapsed);
    const more = screen.queryByRole("button", { name: `Show all ${lines} lines` });
    expect(Boolean(more)).toBe(collapsed);
    if (more) {
      fireEvent.click(more);
      expect(container.querySelector(".pv-pre.clipped")).toBeNull();
      expect(screen.getByRole("button", { name: "Collapse" })).toBeTruthy();
    }
  });

  it.each([
    ["> Heads up: the launch moved", true],
    ["> Needs your OK before Friday", true],
    ["> To do: send the deck", true],
    ["> Actionable items are below", false],
    ["> A plain quote", false],
  ])("%j stands out as a callout: %s", (source, callout) => {
    const { container } = render(<Markdown source={source} />);
    expect(Boolean(container.querySelector("blockquote.pv-callout"))).toBe(callout);
  });

  it("platform cells read as pills and other cells as text", () => {
    const { container } = render(<Markdown source={"| Where | Note |\n|---|---|\n| LinkedIn + X | ok |\n| LinkedIn + Mastodon | no |"} />);
    const pills = [...container.querySelectorAll(".pv-pill")].map((p) => [p.textContent, p.className]);
    expect(pills).toEqual([["LinkedIn", "pv-pill p-linkedin"], ["X", "pv-pill p-x"]]);
    expect(screen.getByText("LinkedIn + Mastodon")).toBeTruthy();
    expect(container.querySelector(".pv-md-table table")).toBeTruthy();
  });

  it("a picture in the folder opens where the caller says; one it cannot reach shows its alt text", () => {
    const { container } = render(
      <Markdown source={"![chart](charts/a.png) ![home](~/a.png) ![ftp](ftp:a.png)"} base={"C:\\Users\\ann\\Tavro\\Research"} />,
    );
    expect([...container.querySelectorAll(".pv-img-missing")].map((s) => s.textContent)).toEqual(["home", "ftp"]);
    fireEvent.click(container.querySelector(".pv-md-img")!);
    expect(openImage).toHaveBeenCalledWith(expect.objectContaining({ path: "C:/Users/ann/Tavro/Research/charts/a.png", kind: "image" }));
  });
});

describe("the code view", () => {
  it("highlights a known language once it has loaded, and leaves an unknown one plain", async () => {
    const { container } = render(<CodeView code={"const a = 1;\nlet b = 'x';\n"} lang="js" numbers />);
    await waitFor(() => expect(container.querySelector(".pv-line .tok-keyword")).toBeTruthy(), { timeout: 20_000 });
    expect([...container.querySelectorAll(".pv-line")].map((l) => l.textContent)).toEqual(["const a = 1;\n", "let b = 'x';\n"]);
    expect(container.querySelector("pre")?.className).toBe("pv-code numbered");
    const plain = render(<CodeView code={"a b"} lang="no-such-language" />);
    await new Promise((r) => setTimeout(r, 50));
    expect(plain.container.querySelector(".pv-line span")).toBeNull();
  }, 30_000);
});
