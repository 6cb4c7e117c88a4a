import { afterEach, describe, expect, it } from "vitest";
import { installFakeBridge } from "../testing/fakeBridge";
import { applyRailPrefs, readRailPrefs, reapplyRailRoom, turnRailOff, updateRailPrefs } from "./railPrefs";

afterEach(() => {
  localStorage.clear();
  delete window.__TAVRO__;
});

const flush = () => new Promise((r) => setTimeout(r, 0));
// What the program answers: the rail commands answer null, and no system
// here lets it move other windows.
const program = (name: string) => {
  if (name === "spine_room") return { trusted: false, supported: false };
  if (name === "spine_current") return { bot: null, edge: "left", placeable: true };
  return null;
};

describe("the rail preferences", () => {
  it("read as true, right or off only when stored exactly so", () => {
    const cases: [string | null, ReturnType<typeof readRailPrefs>][] = [
      [null, { on: false, edge: "left", room: true }],
      ["not json", { on: false, edge: "left", room: true }],
      ["null", { on: false, edge: "left", room: true }],
      ['{"on": "yes"}', { on: false, edge: "left", room: true }],
      ['{"on": true, "edge": "top"}', { on: true, edge: "left", room: true }],
      ['{"edge": "Right"}', { on: false, edge: "left", room: true }],
      ['{"edge": "right", "room": 0}', { on: false, edge: "right", room: true }],
      ['{"room": false}', { on: false, edge: "left", room: false }],
    ];
    for (const [stored, prefs] of cases) {
      if (stored === null) localStorage.removeItem("tavro-spine");
      else localStorage.setItem("tavro-spine", stored);
      expect(readRailPrefs(), String(stored)).toEqual(prefs);
    }
  });

  it("ask for room with the prompt only the first time it is wanted", async () => {
    const bridge = installFakeBridge("main", program);
    const rooms: unknown[] = [];
    expect(updateRailPrefs({ on: true, edge: "right" }, (s) => rooms.push(s))).toEqual({ on: true, edge: "right", room: true });
    expect(JSON.parse(localStorage.getItem("tavro-spine")!)).toEqual({ on: true, edge: "right", room: true });
    await flush();
    updateRailPrefs({ edge: "left" });
    await flush();
    expect(bridge.named("spine_set")).toEqual([{ on: true, edge: "right" }, { on: true, edge: "left" }]);
    expect(bridge.named("spine_room")).toEqual([{ on: true, prompt: true }, { on: true, prompt: false }]);
    expect(localStorage.getItem("tavro-spine-room-asked")).toBe("1");
    expect(rooms).toEqual([{ trusted: false, supported: false }]);
  });

  it("with the rail off ask for no room and leave the marker unset", async () => {
    const bridge = installFakeBridge("main", program);
    await applyRailPrefs({ on: false, edge: "left", room: true });
    await applyRailPrefs({ on: true, edge: "left", room: false });
    expect(bridge.named("spine_room")).toEqual([{ on: false, prompt: false }, { on: false, prompt: false }]);
    expect(localStorage.getItem("tavro-spine-room-asked")).toBeNull();
  });

  it("still ask for room when the rail cannot be shown, and answer null when room fails", async () => {
    const bridge = installFakeBridge("main", (name) => {
      throw new Error(`${name} failed`);
    });
    expect(await applyRailPrefs({ on: true, edge: "left", room: true })).toBeNull();
    expect(bridge.named("spine_room")).toEqual([{ on: true, prompt: true }]);
    expect(await reapplyRailRoom()).toBeNull();
  });

  it("turn the rail off without touching what is stored", async () => {
    localStorage.setItem("tavro-spine", '{"on":true,"edge":"right","room":true}');
    const bridge = installFakeBridge("main", program);
    await turnRailOff();
    expect(bridge.named("spine_set")).toEqual([{ on: false, edge: null }]);
    expect(bridge.named("spine_room")).toEqual([{ on: false, prompt: false }]);
    expect(localStorage.getItem("tavro-spine")).toBe('{"on":true,"edge":"right","room":true}');
  });

  it("do nothing outside the desktop program", async () => {
    expect(updateRailPrefs({ on: true })).toBeNull();
    expect(localStorage.getItem("tavro-spine")).toBeNull();
    expect(await applyRailPrefs()).toBeNull();
    expect(await reapplyRailRoom()).toBeNull();
    expect(await turnRailOff()).toBeNull();
  });
});
