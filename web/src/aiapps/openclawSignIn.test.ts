import { callbackStep, type PendingSignIn, stateOf } from "./openclawSignIn";

const pending = (over: Partial<PendingSignIn> = {}): PendingSignIn =>
  ({ appId: "openclaw", authUrl: "https://team.example/approve?state=s1", state: "s1", busy: false, error: null, ...over });

describe("a callback of the OpenClaw sign-in", () => {
  it.each<[string, PendingSignIn | null, unknown, unknown]>([
    ["matching state", pending(), { code: " c1 ", state: " s1 " }, { kind: "finish", code: "c1", state: "s1" }],
    ["another state", pending(), { code: "c1", state: "s2" }, { kind: "mismatch" }],
    ["no state in the callback", pending(), { code: "c1" }, { kind: "finish", code: "c1", state: null }],
    ["no state in the sign-in address", pending({ state: null }), { code: "c1", state: "s9" }, { kind: "finish", code: "c1", state: "s9" }],
    ["a blank code", pending(), { code: "   ", state: "s1" }, { kind: "ignore" }],
    ["a code that is no text", pending(), { code: 12, state: "s1" }, { kind: "ignore" }],
    ["no sign-in pending", null, { code: "c1", state: "s1" }, { kind: "ignore" }],
    ["a sign-in of another app", pending({ appId: "other" }), { code: "c1", state: "s1" }, { kind: "ignore" }],
    ["no payload", pending(), null, { kind: "ignore" }],
  ])("%s", (_what, p, payload, step) => {
    expect(callbackStep(p, payload as never)).toEqual(step);
  });

  it("reads the state from the approval address", () => {
    expect(stateOf("https://team.example/approve?state=abc&x=1")).toBe("abc");
    expect(stateOf("https://team.example/approve")).toBeNull();
    expect(stateOf("not an address")).toBeNull();
  });
});
