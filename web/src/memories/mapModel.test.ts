import { describe, expect, it } from "vitest";
import {
  type GraphNode, REST_ALPHA, buildLayout, cool, labelX, memoriesByEntity, memoriesOfNode, normaliseGraph, seededRandom,
  settleAtOnce, tick, translucent,
} from "./mapModel";

const TYPES = ["person", "company", "topic"];
const bigGraph = (count: number) => ({
  nodes: Array.from({ length: count }, (_, i): GraphNode => ({ id: `e${i}`, label: `E${i}`, type: TYPES[i % 3], weight: count - i })),
  edges: [{ source: "e0", target: "e1", weight: 4 }, { source: "e0", target: "e299", weight: 10 }],
  totalMemories: 900,
});

describe("the layout model", () => {
  it("keeps the 220 heaviest of 300 entities in the dialog, and recounts when a type is hidden", () => {
    const model = buildLayout(bigGraph(300), new Set(), 760, 520, 220, seededRandom(1));
    expect([model.nodes.length, model.total, model.trimmed]).toEqual([220, 300, 80]);
    expect(model.nodes[0].id).toBe("e0");
    expect(model.nodes[219].id).toBe("e219");
    const hidden = buildLayout(bigGraph(300), new Set(["topic"]), 760, 520, 220, seededRandom(1));
    expect([hidden.nodes.length, hidden.total, hidden.trimmed]).toEqual([200, 200, 0]);
  });

  it("skips an edge to a cut-off node but counts its weight toward the largest", () => {
    const model = buildLayout(bigGraph(300), new Set(), 760, 520, 220, seededRandom(1));
    expect(model.edges).toEqual([{ s: 0, t: 1, relation: null, weight: 4, norm: 0.4 }]);
    expect([...model.neighbours[0]]).toEqual([1]);
  });

  it("anchors each type on a circle, the first straight above the centre", () => {
    const model = buildLayout(bigGraph(6), new Set(), 760, 520, 220, seededRandom(2));
    expect(model.multiType).toBe(true);
    const first = model.anchors.get("person")!;
    expect(first.x).toBeCloseTo(380);
    expect(first.y).toBeCloseTo(260 - 0.3 * 520);
    for (const node of model.nodes) {
      expect(Math.abs(node.x - node.anchorX!)).toBeLessThanOrEqual(22);
      expect(node.r).toBeGreaterThanOrEqual(8);
      expect(node.r).toBeLessThanOrEqual(24);
    }
    expect(model.nodes[0].r).toBe(24);
  });

  it("puts a graph of one type on the ring with no anchors", () => {
    const graph = { nodes: [{ id: "a", weight: 2 }, { id: "b", type: "person" }], edges: [{ from: "a", to: "b", relation: "works_at" }] };
    const model = buildLayout(graph, new Set(["person"]), 760, 520, 220, seededRandom(3));
    expect(model.nodes.map((n) => n.id)).toEqual(["a"]);
    const full = buildLayout(graph, new Set(), 760, 520, 220, seededRandom(3));
    expect(full.multiType).toBe(false);
    expect(full.anchors.size).toBe(0);
    // The ring is an ellipse of the frame's shape: the first node sits on its right end.
    expect(Math.hypot(full.nodes[0].x - 380 - 0.32 * 760, full.nodes[0].y - 260)).toBeLessThanOrEqual(4 * Math.SQRT2);
    expect(full.relations.get("0-1")).toBe("works_at");
  });

  // A full map in the wide, low frame of the memory page once crowded its nodes against the top and bottom edges.
  it.each([
    ["one type in the memory page's wide frame", [] as string[], 1120, 426],
    ["three types in the wide frame", ["person", "company", "topic"], 1120, 426],
    ["three types in a taller frame", ["person", "company", "topic"], 1120, 620],
  ])("a crowded map of %s settles inside its frame, off the edges", (_what, types, W, H) => {
    const count = 110;
    const graph = {
      nodes: Array.from({ length: count }, (_, i): GraphNode => ({
        id: `e${i}`, label: `Entity ${i}`, type: types.length ? types[i % types.length] : undefined, weight: 1 + ((count - i) % 17),
      })),
      edges: Array.from({ length: count }, (_, i) => ({ source: `e${i}`, target: `e${(i * 7 + 3) % count}`, weight: 1 + (i % 5) })),
    };
    const model = buildLayout(graph, new Set(), W, H, 110, seededRandom(4));
    let alpha = 1;
    for (let t = 0; t < 600 && alpha > REST_ALPHA; t++) alpha = tick(model, alpha, seededRandom(t));
    const onEdge = model.nodes.filter((n) => n.y <= n.r + 7 || n.y >= H - n.r - 15 || n.x <= n.r + 7 || n.x >= W - n.r - 7);
    expect(onEdge.map((n) => n.id)).toEqual([]);
  });

  it("moves a label in from the frame's sides so it is not cut off", () => {
    const node = (x: number, label: string) => ({ x, label });
    expect(labelX(node(500, "Ada"), 1120, 11)).toBe(500);
    const near = labelX(node(1100, "International Business Machines"), 1120, 11);
    expect(near + "International Business Machines".length * 11 * 0.3).toBeLessThanOrEqual(1120);
    expect(labelX(node(10, "Grace Hopper"), 1120, 11) - "Grace Hopper".length * 11 * 0.3).toBeGreaterThanOrEqual(0);
  });

  it("shows an unknown type, org among them, as other", () => {
    const graph = normaliseGraph({ nodes: [{ id: "a", type: "org" }, { id: "b", type: "person" }, { id: "c" }] });
    expect(graph.nodes!.map((n) => n.type)).toEqual(["other", "person", undefined]);
    expect(normaliseGraph(null)).toEqual({ nodes: [], edges: [], totalMemories: 0 });
  });

  it("writes translucent colours as rgba", () => {
    expect(translucent("#5b8cff")).toBe("rgba(91, 140, 255, 0.22)");
    expect(translucent("#2fae8f", 0.14)).toBe("rgba(47, 174, 143, 0.14)");
  });
});

describe("the simulation", () => {
  it("comes to rest 108 frames after starting at full heat", () => {
    let alpha = 1;
    let frames = 0;
    do {
      alpha = cool(alpha);
      frames++;
    } while (alpha > REST_ALPHA);
    expect(frames).toBe(108);
  });

  it("with reduced motion lays out after 102 ticks and settles within 27 more frames", () => {
    const model = buildLayout(bigGraph(40), new Set(), 760, 520, 220, seededRandom(7));
    const { ticks, alpha } = settleAtOnce(model, seededRandom(8));
    expect(ticks).toBe(102);
    let a = alpha;
    let frames = 0;
    while (a > REST_ALPHA) {
      a = tick(model, a, seededRandom(9));
      frames++;
    }
    expect(frames).toBeLessThanOrEqual(27);
  });

  it("keeps every node inside the canvas and a pinned node where it was pinned", () => {
    const model = buildLayout(bigGraph(60), new Set(), 760, 520, 220, seededRandom(4));
    model.nodes[5].fx = 100;
    model.nodes[5].fy = 90;
    let alpha = 1;
    for (let i = 0; i < 150; i++) alpha = tick(model, alpha, seededRandom(i));
    for (const n of model.nodes) {
      expect(n.x).toBeGreaterThanOrEqual(n.r + 6);
      expect(n.x).toBeLessThanOrEqual(760 - n.r - 6);
      expect(n.y).toBeLessThanOrEqual(520 - n.r - 14);
    }
    expect([model.nodes[5].x, model.nodes[5].y]).toEqual([100, 90]);
  });

  it("pushes apart two entities that stand on the same point", () => {
    const model = buildLayout({ nodes: [{ id: "a" }, { id: "b" }] }, new Set(), 760, 520, 220, seededRandom(5));
    for (const n of model.nodes) Object.assign(n, { x: 300, y: 300 });
    tick(model, 1, seededRandom(6));
    expect(Math.hypot(model.nodes[0].x - model.nodes[1].x, model.nodes[0].y - model.nodes[1].y)).toBeGreaterThan(10);
  });
});

describe("the memories of an entity", () => {
  it("collects them under the label and each alias, each memory once", () => {
    const memories = [
      { id: 1, entities: [" Ada Lovelace ", ""] },
      { id: 2, entities: ["ada"] },
      { id: 3, entities: ["ADA LOVELACE", "Ada"] },
    ];
    const model = buildLayout({ nodes: [{ id: "x", label: "Ada Lovelace", aliases: ["Ada"] }] }, new Set(), 760, 520, 220, seededRandom(1));
    expect(memoriesOfNode(model.nodes[0], memoriesByEntity(memories)).map((m) => m.id)).toEqual([1, 3, 2]);
  });
});
