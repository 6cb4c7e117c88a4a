import { afterEach, describe, expect, it, vi } from "vitest";

afterEach(() => {
  delete window.__TAVRO__;
  vi.resetModules();
});

describe("bridge", () => {
  it("rejects and reports no bridge in a plain browser", async () => {
    const b = await import("./bridge");
    expect(b.hasBridge).toBe(false);
    expect(b.windowLabel()).toBeNull();
    await expect(b.invoke("zelko_up")).rejects.toMatch(/not around this page/);
    expect(() => b.listen("x", () => {})()).not.toThrow();
  });

  it("hands calls, events and the label to the program's bridge", async () => {
    const invoke = vi.fn().mockResolvedValue(true);
    const emit = vi.fn().mockResolvedValue(null);
    const unlisten = vi.fn();
    const listen = vi.fn().mockReturnValue(unlisten);
    window.__TAVRO__ = { label: "spine", invoke, emit, listen };
    const b = await import("./bridge");
    expect(b.hasBridge).toBe(true);
    expect(b.windowLabel()).toBe("spine");
    await expect(b.invoke("zelko_up")).resolves.toBe(true);
    expect(invoke).toHaveBeenCalledWith("zelko_up", {});
    await b.emit("spine:theme", "dark", "spine");
    expect(emit).toHaveBeenCalledWith("spine:theme", "dark", "spine");
    const cb = () => {};
    expect(b.listen("spine:edge", cb)).toBe(unlisten);
    expect(listen).toHaveBeenCalledWith("spine:edge", cb);
  });
});
