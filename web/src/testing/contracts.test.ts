import { fakeRoutes } from "./botRoutes";
import { checkRouteAnswer, takeRefusedAnswers } from "./contracts";

describe("the contracts behind the page's stand-ins", () => {
  afterEach(() => void takeRefusedAnswers());

  it.each<[string, string, unknown, RegExp | null]>([
    ["the real answer", "bots_memory_delete", { ok: true, deleted: false }, null],
    ["a member left out", "bots_memory_delete", { ok: true }, /deleted is required/],
    ["a member of the wrong type", "bots_memory_delete", { ok: true, deleted: 1 }, /deleted must be boolean/],
    ["nothing for a route that answers data", "bots_memory_delete", undefined, /the answer must be object/],
    ["a route no side has", "bots_colour_pick", {}, /bots_colour_pick has no contract/],
  ])("%s: %s", (_case, route, data, refusal) => {
    if (refusal) expect(() => checkRouteAnswer(route, data)).toThrow(refusal);
    else expect(() => checkRouteAnswer(route, data)).not.toThrow();
  });

  it("a stand-in that feeds an answer the route never gives fails the call and the check", async () => {
    const call = fakeRoutes({ bots_memory_delete: { ok: true } });
    await expect(call("bots_memory_delete", { id: "ada", memory_id: 4, rule_id: "" })).rejects.toThrow(/never gives/);
    expect(takeRefusedAnswers()).toEqual([expect.stringContaining("bots_memory_delete")]);
  });
});
