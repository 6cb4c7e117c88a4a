// The memory map's layout model and its small force simulation: entities of
// one type gather around an anchor of that type, linked entities pull
// together, every pair pushes apart, and the temperature cools each tick.

export type GraphNode = {
  id: string; label?: string; type?: string | null; aliases?: string[]; confidencePhrase?: string | null;
  weight?: number;
};
export type GraphEdge = {
  source?: string; target?: string; from?: string; to?: string; relation?: string | null; weight?: number;
};
export type MemoryGraph = { nodes?: GraphNode[]; edges?: GraphEdge[]; totalMemories?: number };

export type MapNode = {
  id: string; label: string; type: string | null; aliases: string[]; confidencePhrase: string | null; weight: number;
  r: number; x: number; y: number; vx: number; vy: number; fx: number | null; fy: number | null;
  anchorX: number | null; anchorY: number | null;
};
export type MapEdge = { s: number; t: number; relation: string | null; weight: number; norm: number };
export type MapModel = {
  nodes: MapNode[]; edges: MapEdge[]; index: Map<string, number>; neighbours: Set<number>[];
  relations: Map<string, string>; maxW: number; multiType: boolean; anchors: Map<string, { x: number; y: number }>;
  trimmed: number; total: number; W: number; H: number;
};

export const ENTITY_TYPES: Record<string, { label: string; color: string }> = {
  person: { label: "People", color: "#5b8cff" },
  company: { label: "Companies", color: "#2fae8f" },
  product: { label: "Products", color: "#f2913d" },
  project: { label: "Projects", color: "#d96fb0" },
  service: { label: "Services", color: "#3fb6c8" },
  place: { label: "Places", color: "#8aa23e" },
  topic: { label: "Topics", color: "#e0658a" },
  event: { label: "Events", color: "#caa23a" },
  tool: { label: "Tools", color: "#8b7cf0" },
  other: { label: "Other", color: "#8b93a3" },
};

const RELATION_WORDS: Record<string, string> = {
  part_of: "part of", member_of: "member of", works_at: "works at", works_on: "works on",
  client_of: "client of", related_to: "related to",
};

export const relationWords = (relation: string) => RELATION_WORDS[relation] ?? relation.replace(/_/g, " ");

export function translucent(hex: string, alpha = 0.22): string {
  const n = parseInt(hex.slice(1), 16);
  return `rgba(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255}, ${alpha})`;
}

export const typeInfo = (type: string | null | undefined) => ENTITY_TYPES[type ?? "other"] ?? ENTITY_TYPES.other;

export const pairKey = (a: number, b: number) => `${Math.min(a, b)}-${Math.max(a, b)}`;

// The graph as the map keeps it: a node type outside the table becomes "other".
export function normaliseGraph(answer: unknown): MemoryGraph {
  const graph = (answer && typeof answer === "object" ? answer : {}) as MemoryGraph;
  if (!Array.isArray(graph.nodes)) return { nodes: [], edges: [], totalMemories: 0, ...graph };
  return {
    ...graph,
    nodes: graph.nodes.map((n) => (n.type && !ENTITY_TYPES[n.type] ? { ...n, type: "other" } : n)),
  };
}

export function graphTypes(nodes: GraphNode[]): string[] {
  return [...new Set(nodes.map((n) => n.type).filter((t): t is string => !!t))];
}

export function buildLayout(
  graph: MemoryGraph, hidden: Set<string>, W: number, H: number, cap: number, random: () => number,
): MapModel {
  const shown = (Array.isArray(graph.nodes) ? graph.nodes : [])
    .filter((n) => !(n.type && hidden.has(n.type)));
  const kept = [...shown].sort((a, b) => (b.weight ?? 0) - (a.weight ?? 0)).slice(0, cap);
  const maxW = Math.max(1, ...kept.map((n) => n.weight ?? 1));
  const cx = W / 2;
  const cy = H / 2;
  // Rings are ellipses of the frame's shape, so a wide frame spreads the map sideways.
  const ring = { x: 0.32 * W, y: 0.32 * H };
  const types = graphTypes(kept);
  const anchors = new Map<string, { x: number; y: number }>();
  if (types.length >= 2) {
    types.forEach((type, i) => {
      const angle = (i / types.length) * 2 * Math.PI - Math.PI / 2;
      anchors.set(type, { x: cx + 0.3 * W * Math.cos(angle), y: cy + 0.3 * H * Math.sin(angle) });
    });
  }
  const n = kept.length;
  const nodes: MapNode[] = kept.map((g, i) => {
    const weight = g.weight ?? 1;
    const anchor = g.type ? anchors.get(g.type) : undefined;
    let x: number;
    let y: number;
    if (anchor) {
      x = anchor.x + (random() - 0.5) * 44;
      y = anchor.y + (random() - 0.5) * 44;
    } else {
      const angle = (i / Math.max(1, n)) * 2 * Math.PI;
      x = cx + ring.x * Math.cos(angle) + (random() - 0.5) * 8;
      y = cy + ring.y * Math.sin(angle) + (random() - 0.5) * 8;
    }
    return {
      id: g.id, label: g.label || g.id, type: g.type ?? null, aliases: Array.isArray(g.aliases) ? g.aliases : [],
      confidencePhrase: g.confidencePhrase ?? null, weight, r: 8 + 16 * Math.sqrt(weight / maxW),
      x, y, vx: 0, vy: 0, fx: null, fy: null, anchorX: anchor?.x ?? null, anchorY: anchor?.y ?? null,
    };
  });
  const index = new Map(nodes.map((node, i) => [node.id, i]));
  const neighbours = nodes.map(() => new Set<number>());
  const relations = new Map<string, string>();
  const allEdges = Array.isArray(graph.edges) ? graph.edges : [];
  const maxEdge = Math.max(1, ...allEdges.map((e) => e.weight ?? 1));
  const edges: MapEdge[] = [];
  for (const e of allEdges) {
    const s = index.get(e.source ?? e.from ?? "");
    const t = index.get(e.target ?? e.to ?? "");
    if (s === undefined || t === undefined) continue;
    const weight = e.weight ?? 1;
    edges.push({ s, t, relation: e.relation ?? null, weight, norm: weight / maxEdge });
    if (e.relation) relations.set(pairKey(s, t), e.relation);
    neighbours[s].add(t);
    neighbours[t].add(s);
  }
  return {
    nodes, edges, index, neighbours, relations, maxW, multiType: types.length >= 2, anchors,
    trimmed: shown.length - kept.length, total: shown.length, W, H,
  };
}

export const cool = (alpha: number) => Math.max(0, alpha * 0.965 - 0.0006);

export function tick(model: MapModel, alpha: number, random: () => number): number {
  const { nodes, edges, W, H } = model;
  const n = nodes.length;
  // Fewer and weaker pushes as the map fills its frame, so a full map spreads
  // inside it instead of pressing its nodes against the edges.
  const s = Math.min(1, 60 / Math.max(1, n)) * Math.min(1, (W * H) / (Math.max(1, n) * ROOM_PER_NODE)) * Math.min(1, Math.min(W, H) / 520);
  const reach = Math.min(220, 0.35 * Math.min(W, H));
  const reach2 = reach * reach;
  for (let i = 0; i < n; i++) {
    for (let j = i + 1; j < n; j++) {
      const a = nodes[i];
      const b = nodes[j];
      let dx = a.x - b.x;
      let dy = a.y - b.y;
      if (dx === 0 && dy === 0) {
        dx = (random() - 0.5) * 0.5;
        dy = (random() - 0.5) * 0.5;
      }
      const d2 = dx * dx + dy * dy;
      if (d2 > reach2) continue;
      const dist = Math.sqrt(d2) || 0.01;
      const push = (260 * s * (a.r * b.r) / 220 / dist) * alpha;
      a.vx += (dx / dist) * push;
      a.vy += (dy / dist) * push;
      b.vx -= (dx / dist) * push;
      b.vy -= (dy / dist) * push;
    }
  }
  for (const e of edges) {
    const a = nodes[e.s];
    const b = nodes[e.t];
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const dist = Math.sqrt(dx * dx + dy * dy) || 0.01;
    const rest = a.r + b.r + 46 - 16 * e.norm;
    const force = (dist - rest) * 0.045 * (0.4 + e.norm) * alpha;
    a.vx += (dx / dist) * force;
    a.vy += (dy / dist) * force;
    b.vx -= (dx / dist) * force;
    b.vy -= (dy / dist) * force;
  }
  for (const node of nodes) {
    if (node.anchorX !== null && node.anchorY !== null) {
      node.vx += (node.anchorX - node.x) * 0.018 * alpha;
      node.vy += (node.anchorY - node.y) * 0.018 * alpha;
    } else {
      // Drawn to the centre by the share of the frame it is away, so a wide
      // frame holds the map less tightly across than up and down.
      node.vx += ((W / 2 - node.x) / W) * CENTRE_PULL * alpha;
      node.vy += ((H / 2 - node.y) / H) * CENTRE_PULL * alpha;
    }
    // A soft wall a little inside the frame, firm enough that a crowd does not pile up on the edge.
    const margin = node.r + WALL_GAP;
    if (node.x < margin) node.vx += (margin - node.x) * WALL_FORCE * alpha;
    else if (node.x > W - margin) node.vx -= (node.x - (W - margin)) * WALL_FORCE * alpha;
    if (node.y < margin) node.vy += (margin - node.y) * WALL_FORCE * alpha;
    else if (node.y > H - margin - 8) node.vy -= (node.y - (H - margin - 8)) * WALL_FORCE * alpha;
  }
  for (let i = 0; i < n; i++) {
    for (let j = i + 1; j < n; j++) {
      const a = nodes[i];
      const b = nodes[j];
      const dx = b.x - a.x;
      const dy = b.y - a.y;
      const dist = Math.sqrt(dx * dx + dy * dy) || 0.01;
      const overlap = a.r + b.r + 4 - dist;
      if (overlap <= 0) continue;
      const ux = (dx / dist) * (overlap / 2);
      const uy = (dy / dist) * (overlap / 2);
      if (a.fx === null) { a.x -= ux; a.y -= uy; }
      if (b.fx === null) { b.x += ux; b.y += uy; }
    }
  }
  for (const node of nodes) {
    if (node.fx !== null && node.fy !== null) {
      node.x = node.fx;
      node.y = node.fy;
      node.vx = 0;
      node.vy = 0;
      continue;
    }
    node.vx *= 0.84;
    node.vy *= 0.84;
    node.x = Math.min(W - node.r - 6, Math.max(node.r + 6, node.x + node.vx));
    node.y = Math.min(H - node.r - 14, Math.max(node.r + 6, node.y + node.vy));
  }
  return cool(alpha);
}

export const REST_ALPHA = 0.005;
const ROOM_PER_NODE = 16000;
const CENTRE_PULL = 6;
const WALL_GAP = 30;
const WALL_FORCE = 0.5;

// Reduced motion: the layout is worked out at once, then settles briefly.
export function settleAtOnce(model: MapModel, random: () => number): { ticks: number; alpha: number } {
  let alpha = 1;
  let ticks = 0;
  while (ticks < 320 && alpha > 0.01) {
    alpha = tick(model, alpha, random);
    ticks++;
  }
  return { ticks, alpha: 0.04 };
}

// A small seeded source of uniform numbers, so a layout can be repeated.
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function memoriesByEntity<M extends { id?: unknown; entities?: unknown }>(memories: M[]): Map<string, M[]> {
  const map = new Map<string, M[]>();
  for (const m of memories) {
    for (const name of Array.isArray(m.entities) ? m.entities : []) {
      const key = typeof name === "string" ? name.trim().toLowerCase() : "";
      if (key === "") continue;
      map.set(key, [...(map.get(key) ?? []), m]);
    }
  }
  return map;
}

export function memoriesOfNode<M extends { id?: unknown }>(node: MapNode, byName: Map<string, M[]>): M[] {
  const seen = new Set<unknown>();
  const out: M[] = [];
  for (const name of [node.label, ...node.aliases]) {
    for (const m of byName.get(name.trim().toLowerCase()) ?? []) {
      if (seen.has(m.id)) continue;
      seen.add(m.id);
      out.push(m);
    }
  }
  return out;
}

// Where a node's label is centred: under the node, moved in from the frame's
// sides so a long name near an edge is not cut off.
export function labelX(node: Pick<MapNode, "x" | "label">, W: number, fontSize: number): number {
  const half = Math.min(W / 2, node.label.length * fontSize * 0.3 + 4);
  return Math.min(W - half, Math.max(half, node.x));
}

export function labelShown(node: MapNode, maxW: number, zoom: number): boolean {
  const share = zoom < 1.3 ? 0.45 : zoom < 2 ? 0.22 : 0;
  return node.weight >= maxW * share;
}
