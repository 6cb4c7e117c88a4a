import { act, cleanup, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useRef, useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

configure({ asyncUtilTimeout: 5000 });

type Options = { onUpdate: (u: { finalText: string; interim: string }) => void; onError: (e: Error, t: string) => void };
const recordings: { options: Options; stop: ReturnType<typeof vi.fn>; cancel: ReturnType<typeof vi.fn> }[] = [];
vi.mock("../../connectors/dictation/startDictation", () => ({
  startDictation: vi.fn(async (options: Options) => {
    const recording = { options, stop: vi.fn(async () => ""), cancel: vi.fn(), text: () => "" };
    recordings.push(recording);
    return recording;
  }),
}));
const { DictateButton } = await import("./DictateButton");
const { startDictation } = await import("../../connectors/dictation/startDictation");

function Box({ initial = "", bot = "b1" }: { initial?: string; bot?: string }) {
  const [text, setText] = useState(initial);
  const [notice, setNotice] = useState("");
  const control = useRef(null);
  return (
    <>
      <textarea aria-label="box" value={text} onChange={(e) => setText(e.target.value)} />
      <output>{notice}</output>
      <DictateButton text={text} setText={setText} onNotice={setNotice} resetKey={bot} control={control} />
    </>
  );
}
const box = () => (screen.getByLabelText("box") as HTMLTextAreaElement).value;
const update = (finalText: string, interim = "") => act(async () => recordings.at(-1)!.options.onUpdate({ finalText, interim }));

beforeEach(() => {
  recordings.length = 0;
});
afterEach(cleanup);

describe("dictating into the message box", { timeout: 20_000 }, () => {
  it("adds heard words after the typed text, and never twice when the user types in between", async () => {
    render(<Box initial="Hello " />);
    fireEvent.click(screen.getByRole("button", { name: "Dictate" }));
    await waitFor(() => expect(recordings).toHaveLength(1));
    await update("", "this is");
    expect(box()).toBe("Hello this is");
    await update("this is me.");
    expect(box()).toBe("Hello this is me.");
    fireEvent.change(screen.getByLabelText("box"), { target: { value: "Hello this is me. Typed" } });
    await update("this is me. And more", "still");
    expect(box()).toBe("Hello this is me. Typed And more still");
    recordings[0].stop.mockResolvedValue("this is me. And more words");
    fireEvent.click(screen.getByRole("button", { name: "Stop dictation" }));
    await waitFor(() => expect(box()).toBe("Hello this is me. Typed And more words"));
  });

  it.each([
    ["a start that fails", "start", "The microphone did not start."],
    ["a stop that fails", "stop", "Voice stopped before it could hear you."],
    ["an error from the service", "during", "Voice stopped. Try the mic again."],
  ])("%s says so", async (_case, stage, notice) => {
    if (stage === "start") vi.mocked(startDictation).mockRejectedValueOnce(new Error(""));
    render(<Box />);
    fireEvent.click(screen.getByRole("button", { name: "Dictate" }));
    if (stage === "stop") {
      await waitFor(() => expect(recordings).toHaveLength(1));
      recordings[0].stop.mockRejectedValue(new Error(""));
      fireEvent.click(screen.getByRole("button", { name: "Stop dictation" }));
    } else if (stage === "during") {
      await waitFor(() => expect(recordings).toHaveLength(1));
      await act(async () => recordings[0].options.onError(new Error(""), "kept"));
      expect(box()).toBe("kept");
    }
    expect(await screen.findByText(notice)).toBeTruthy();
    expect(screen.getByRole("button", { name: "Dictate" })).toBeTruthy();
  });

  it("another bot cancels the running dictation", async () => {
    const { rerender } = render(<Box />);
    fireEvent.click(screen.getByRole("button", { name: "Dictate" }));
    await waitFor(() => expect(recordings).toHaveLength(1));
    rerender(<Box bot="b2" />);
    expect(recordings[0].cancel).toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Dictate" })).toBeTruthy();
  });
});
