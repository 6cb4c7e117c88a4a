import { renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const handles: { stop: ReturnType<typeof vi.fn>; cancel: ReturnType<typeof vi.fn>; options: any }[] = [];
vi.mock("./startDictation", () => ({
  startDictation: vi.fn(async (options: unknown) => {
    const handle = { stop: vi.fn(async () => "said this"), cancel: vi.fn(), text: () => "", options };
    handles.push(handle);
    return handle;
  }),
}));
vi.mock("./speechToken", () => ({ clearDictationToken: vi.fn() }));
const store = await import("./dictationStore");
const { startDictation } = await import("./startDictation");
const { clearDictationToken } = await import("./speechToken");
const { readDictationDraft } = await import("./dictationDraft");

const snapshot = () => {
  let seen!: ReturnType<typeof store.useDictationStatus>;
  renderHook(() => (seen = store.useDictationStatus()));
  return seen;
};

beforeEach(() => {
  handles.length = 0;
  localStorage.clear();
  store.cancelDictation();
});
afterEach(() => vi.useRealTimers());

describe("the dictation store", { timeout: 20_000 }, () => {
  it("keeps a result nobody shows in the draft, and hands it over once marked as already there", async () => {
    await store.beginDictation();
    await store.finishDictation();
    expect(readDictationDraft()).toBe("said this");
    const results: unknown[] = [];
    const stop = store.setDictationResultHandler((result) => results.push(result));
    expect(results).toEqual([{ heard: "said this", error: null, stage: "stop", inDraft: true }]);
    await store.beginDictation();
    await store.finishDictation();
    expect(results[1]).toMatchObject({ heard: "said this", inDraft: false });
    expect(readDictationDraft()).toBe("said this");
    stop();
  });

  it("stops by itself after 15 minutes", async () => {
    vi.useFakeTimers();
    const stop = store.setDictationResultHandler(() => {});
    await store.beginDictation();
    expect(snapshot().status).toBe("recording");
    await vi.advanceTimersByTimeAsync(899_999);
    expect(handles[0].stop).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(handles[0].stop).toHaveBeenCalledTimes(1);
    stop();
  });

  it("an error reported while starting ends the recording at once; a sign-in error forgets the token", async () => {
    vi.mocked(startDictation).mockImplementationOnce(async (options: any) => {
      options.onError(Object.assign(new Error("Sign in to use voice."), { code: "sign_in_required" }), "half");
      return { stop: vi.fn(), cancel: vi.fn(), text: () => "" };
    });
    const results: any[] = [];
    const stop = store.setDictationResultHandler((result) => results.push(result));
    await store.beginDictation();
    expect(results).toMatchObject([{ heard: "half", stage: "during", error: { code: "sign_in_required" } }]);
    expect(clearDictationToken).toHaveBeenCalled();
    expect(snapshot().status).toBe("idle");
    stop();
  });

  it("a cancelled recording delivers nothing, even when its stop answers late", async () => {
    const results: unknown[] = [];
    const stop = store.setDictationResultHandler((result) => results.push(result));
    await store.beginDictation();
    let answer!: (text: string) => void;
    handles[0].stop.mockImplementation(() => new Promise((resolve) => (answer = resolve)));
    const finishing = store.finishDictation();
    store.cancelDictation();
    answer("late");
    await finishing;
    expect(results).toEqual([]);
    expect(handles[0].cancel).toHaveBeenCalled();
    stop();
  });
});
