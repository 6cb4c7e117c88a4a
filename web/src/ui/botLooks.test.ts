import { describe, expect, it } from "vitest";
import { assignSlots, markBody, markCut, type MarkBot, markState, textHash } from "./botLooks";

const b = (id: string, extra: Partial<MarkBot> = {}): MarkBot => ({ id, name: id, ...extra });

describe("pack slots", () => {
  it("Inbox triage gets the inbox picture; a second bot with the same wish gets its next wish or a fallback", () => {
    const slots = assignSlots([b("x1", { name: "Inbox triage" }), b("x2", { name: "Mail sorter" }), b("x3", { name: "Gmail newsletter" })]);
    expect(slots.x1).toBe("inbox");
    expect(["hello", "coffee", "idea"]).toContain(slots.x2);
    expect(slots.x3).toBe("newsletter");
  });

  it("the standard bot always gets lead, even when another bot is a chief of staff", () => {
    const slots = assignSlots([b("z", { name: "Chief of Staff" }), b("s", { name: "Sunny", is_standard: true })]);
    expect(slots.s).toBe("lead");
    expect(slots.z).not.toBe("lead");
  });

  it("bots without wishes take free fallbacks, then any free slot, never the same while slots remain", () => {
    const slots = assignSlots(Array.from({ length: 24 }, (_, i) => b(`q${i}`)));
    expect(new Set(Object.values(slots)).size).toBe(24);
  });
});

describe("generated marks", () => {
  it.each([
    [b("a", { is_standard: true, team: "seo" }), "circle"],
    [b("a", { team: "Lead" }), "circle"],
    [b("a"), "circle"],
    [b("a", { team: "Brand studio" }), "square"],
    [b("a", { team: "Content" }), "arch"],
    [b("a", { team: "Sales" }), "diamond"],
    [b("a", { team: "zz" }), (["square", "arch", "diamond", "pill"] as const)[textHash("zz") % 4]],
  ])("body of %o is %s", (bot, body) => expect(markBody(bot)).toBe(body));

  it.each([
    [{ name: "YouTube publisher" }, "play"],
    [{ name: "Ops", role: "Replies to every comment" }, "ring"],
    [{ name: "x poster" }, "stroke"],
    [{ name: "Xavier" }, "dot"],
    [{ name: "Cold email" }, "chevron"],
    [{ name: "Plain", avatar: { glyph: "leaf" } }, "slash"],
  ])("cut of %o is %s", (extra, cut) => expect(markCut(b("a", extra))).toBe(cut));

  it("a bot that works and has pending approvals shows working", () => {
    expect(markState(b("a", { active_run_id: "r", pending_approvals: 2 }))).toBe("working");
    expect(markState(b("a", { pending_approvals: 2 }))).toBe("look");
    expect(markState(b("a", { paused: true }))).toBe("paused");
    expect(markState(b("a"))).toBe("idle");
  });

  it("the text hash wraps like a signed 32-bit integer", () => {
    expect(textHash("")).toBe(0);
    expect(textHash("a")).toBe(97);
    expect(textHash("polygenelubricants")).toBe(2147483648);
  });
});
