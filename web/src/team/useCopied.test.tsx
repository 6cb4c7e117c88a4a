import { act, renderHook } from "@testing-library/react";
import { COPIED_MS, useCopied } from "./useCopied";

const clipboard = (writeText: (text: string) => Promise<void>) =>
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });

afterEach(() => {
  vi.useRealTimers();
  Object.defineProperty(navigator, "clipboard", { value: undefined, configurable: true });
});

describe("copying the join link", () => {
  it("shows Copied after a write that worked, until the moment has passed", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn(async () => {});
    clipboard(writeText);
    const { result } = renderHook(() => useCopied());
    await act(() => result.current.copy("https://team.example/join/abc"));
    expect(writeText).toHaveBeenCalledWith("https://team.example/join/abc");
    expect(result.current.copied).toBe(true);
    act(() => vi.advanceTimersByTime(COPIED_MS - 1));
    expect(result.current.copied).toBe(true);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current.copied).toBe(false);
  });

  it.each([
    ["a refused write", () => clipboard(async () => { throw new Error("denied"); })],
    ["no clipboard", () => {}],
  ])("shows nothing after %s", async (_case, setUp) => {
    setUp();
    const { result } = renderHook(() => useCopied());
    await act(() => result.current.copy("https://team.example/join/abc"));
    expect(result.current.copied).toBe(false);
  });

  it("writes nothing for an empty link, and reset hides Copied", async () => {
    const writeText = vi.fn(async () => {});
    clipboard(writeText);
    const { result } = renderHook(() => useCopied());
    await act(() => result.current.copy(""));
    expect(writeText).not.toHaveBeenCalled();
    await act(() => result.current.copy("link"));
    expect(result.current.copied).toBe(true);
    act(() => result.current.reset());
    expect(result.current.copied).toBe(false);
  });
});
