import { act, fireEvent, render, screen } from "@testing-library/react";
import { NoteMarkdown } from "./NoteMarkdown";

vi.mock("../../ui/filePreview", () => ({ resolveFileRefs: vi.fn() }));
const { resolveFileRefs } = await import("../../ui/filePreview");
const { localFileUrl } = await import("../../ui/fileNames");

const block = (container: HTMLElement) => container.querySelector(".md") as HTMLElement;

describe("NoteMarkdown", () => {
  it("links a labelled wiki link to its target without the heading", () => {
    const onWiki = vi.fn();
    render(<NoteMarkdown source="See [[Project Plan#Goals|the plan]]." onWiki={onWiki} />);
    const link = screen.getByRole("link", { name: "the plan" });
    expect(link.className).toBe("wikilink");
    fireEvent.click(link);
    fireEvent.keyDown(link, { key: "Enter" });
    fireEvent.keyDown(link, { key: " " });
    expect(onWiki.mock.calls).toEqual([["Project Plan"], ["Project Plan"], ["Project Plan"]]);
  });

  it("puts a table in its own scrolling box and marks task lists and footnotes for their styles", () => {
    const { container } = render(
      <NoteMarkdown source={"| Owner | Date |\n|---|---|\n| Ann | 2024-07-01 |\n\n- [x] done\n- [ ] open\n\nSee[^1].\n\n[^1]: A note.\n"} />,
    );
    expect(container.querySelector(".md-table > table th")?.textContent).toBe("Owner");
    expect([...container.querySelectorAll("td .md-word")].map((w) => w.textContent)).toEqual(["2024-07-01"]);
    expect(container.querySelectorAll(".contains-task-list > .task-list-item input[type=checkbox]")).toHaveLength(2);
    expect(container.querySelector(".footnotes h2")?.textContent).toBe("Footnotes");
  });

  it("asks the resolver with the slash kept, and marks what it cannot find", () => {
    const resolveNote = vi.fn((target: string) => (target === "Plan" ? "/v/Plan.md" : null));
    const onWiki = vi.fn();
    render(<NoteMarkdown source="[[notes/Idea]] [[Plan]] [rel](notes/Idea.md)" resolveNote={resolveNote} onWiki={onWiki} />);
    expect(resolveNote.mock.calls.map((c) => c[0])).toEqual(["notes/Idea", "Plan", "notes/Idea.md"]);
    expect(screen.getByText("notes/Idea").title).toBe('No note found for "notes/Idea"');
    expect(screen.getByText("rel").className).toBe("wikilink-unresolved");
    fireEvent.click(screen.getByRole("link", { name: "Plan" }));
    expect(onWiki).toHaveBeenCalledWith("/v/Plan.md");
  });

  it("drops script and non-image data URLs and keeps image data", () => {
    const source = [
      "[a](javascript:alert(1)) [b](JAVASCRIPT:alert(1)) <vbscript:msgbox>",
      "[d](data:text/html;base64,PHNjcmlwdD4=) ![e](data:image/png;base64,AAAA)",
    ].join("\n");
    const { container } = render(<NoteMarkdown source={source} />);
    expect(["a", "b", "vbscript:msgbox", "d"].map((t) => screen.getByText(t).getAttribute("href"))).toEqual(["", "", "", ""]);
    expect(container.querySelector("img")?.getAttribute("src")).toBe("data:image/png;base64,AAAA");
  });

  it.each([
    ["unclosed front matter renders whole, its first line a rule", "---\ntitle: x\n\nBody", "title: x Body", 1],
    ["a closing line that is the last line renders nothing", "---\ntitle: x\n---", "", 0],
    ["closed front matter is left out", "---\ntitle: x\n---\n\nBody", "Body", 0],
  ])("%s", (_case, source, text, rules) => {
    const { container } = render(<NoteMarkdown source={source} />);
    expect(block(container).textContent?.replace(/\s+/g, " ").trim()).toBe(text);
    expect(container.querySelectorAll("hr")).toHaveLength(rules);
  });

  it("keeps external links opening in a new window when note links are inert", () => {
    const onWiki = vi.fn();
    render(<NoteMarkdown source="[site](https://example.com) [[Plan]] [rel](other.md)" linksInert onWiki={onWiki} />);
    const site = screen.getByText("site");
    expect([site.tagName, site.getAttribute("target"), site.getAttribute("rel")]).toEqual(["A", "_blank", "noreferrer"]);
    for (const text of ["Plan", "rel"]) {
      const inert = screen.getByText(text);
      expect([inert.tagName, inert.className, inert.title])
        .toEqual(["SPAN", "md-link-inert", "Open this note from the Notes tab once you're inside Tavro."]);
      fireEvent.click(inert);
    }
    expect(onWiki).not.toHaveBeenCalled();
  });

  it("looks an image up with its %20 as a space in the note's folder", async () => {
    vi.mocked(resolveFileRefs).mockResolvedValue([
      { input: "img/my pic.png", exists: true, path: "/vault/notes/img/my pic.png", name: "my pic.png", kind: "image" },
    ]);
    const { container } = render(<NoteMarkdown source="![shot](img/my%20pic.png#x)" notePath="/vault/notes/Day.md" />);
    expect(container.querySelector(".md-img-pending")).not.toBeNull();
    await act(async () => {});
    expect(resolveFileRefs).toHaveBeenCalledWith(["img/my pic.png"], ["/vault/notes"]);
    expect(container.querySelector("img")?.getAttribute("src")).toBe(localFileUrl("/vault/notes/img/my pic.png"));
  });

  it("shows a missing image as a box with its alternative text, titled with its path", async () => {
    vi.mocked(resolveFileRefs).mockResolvedValue([]);
    render(<NoteMarkdown source="![gone](lost.png)" notePath="/vault/Day.md" />);
    await act(async () => {});
    const box = screen.getByText("gone");
    expect([box.className, box.title]).toEqual(["md-img-missing", "lost.png"]);
  });

  it("lets caller components draw images but never links", () => {
    render(
      <NoteMarkdown source="![pic](a.png) [[Plan]]" notePath="/v/a.md"
        components={{ img: ({ alt }) => <b>{`image ${alt}`}</b>, a: () => <i>hijacked</i> }} />,
    );
    expect(screen.getByText("image pic").tagName).toBe("B");
    expect(screen.getByRole("link", { name: "Plan" }).className).toBe("wikilink");
  });
});
