import { fireEvent, render, screen } from "@testing-library/react";
import type { JSX } from "react";
import { describe, expect, it, vi } from "vitest";
import { NO_OTHER_SCREENS, OtherScreensProvider } from "../ui/otherScreens";
import { BotFileView } from "./BotFileView";

const shown = { props: null as any };
function NotesView(props: any) {
  shown.props = props;
  return <button type="button" onClick={() => props.setOpenNotePath(`${props.root}/memory.md`)}>{props.openNotePath}</button>;
}
const inShell = (view: JSX.Element) =>
  render(<OtherScreensProvider screens={{ ...NO_OTHER_SCREENS, NotesView }}>{view}</OtherScreensProvider>);

const SCOUT = { id: "scout", name: "Scout", folder: "/home/u/.tavro/bots/scout" };

describe("bot file view", () => {
  it.each([
    ["the instructions when no path is given", undefined, "/home/u/.tavro/bots/scout/instructions.md"],
    ["the given path", "/home/u/.tavro/bots/scout/strategy.md", "/home/u/.tavro/bots/scout/strategy.md"],
  ])("opens %s in the notes browser kept within the bot's folder", (_, path, opened) => {
    inShell(<BotFileView bot={SCOUT} path={path} close={vi.fn()} />);
    expect(screen.getByText(opened)).toBeTruthy();
    expect(shown.props).toMatchObject({ root: SCOUT.folder, scoped: true });
    fireEvent.click(screen.getByText(opened));
    expect(screen.getByText(`${SCOUT.folder}/memory.md`)).toBeTruthy();
  });

  it("reveals the folder, survives a failing reveal, and Back closes", async () => {
    const reveal = vi.fn(async () => { throw new Error("No such file or directory (os error 2)"); });
    const close = vi.fn();
    inShell(<BotFileView bot={SCOUT} close={close} reveal={reveal} />);
    expect(screen.getByRole("heading").textContent).toBe("Scout's files");
    fireEvent.click(screen.getByText("Show in your file manager"));
    expect(reveal).toHaveBeenCalledWith(SCOUT.folder);
    fireEvent.click(screen.getByText("Back"));
    expect(close).toHaveBeenCalled();
  });
});
