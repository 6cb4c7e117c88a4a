// The pictures of the icon packs, drawn here as SVG: one character per slot,
// its kind (a vegetable, an animal, an anime face) varied by the slot's place
// and set on a backdrop of the slot's own colour, so no two slots look alike.

type Draw = (variant: number, hue: number) => string;

const face = (y: number, ink = "#2b2118") =>
  `<circle cx="39" cy="${y}" r="3.2" fill="${ink}"/><circle cx="57" cy="${y}" r="3.2" fill="${ink}"/>` +
  `<circle cx="40" cy="${y - 1}" r="1" fill="#fff"/><circle cx="58" cy="${y - 1}" r="1" fill="#fff"/>` +
  `<path d="M42 ${y + 8} q6 5 12 0" stroke="${ink}" stroke-width="2.4" fill="none" stroke-linecap="round"/>` +
  `<ellipse cx="33" cy="${y + 6}" rx="3.5" ry="2.2" fill="#ff8a8a" opacity=".6"/>` +
  `<ellipse cx="63" cy="${y + 6}" rx="3.5" ry="2.2" fill="#ff8a8a" opacity=".6"/>`;

const VEGETABLES: Draw[] = [
  // tomato
  () => `<circle cx="48" cy="54" r="26" fill="#e8483b"/><path d="M38 30 l10 6 l10 -6 l-4 9 h-12z" fill="#3f9b3a"/>${face(52)}`,
  // carrot
  () => `<path d="M30 34 h36 l-18 50z" fill="#f08a24"/><path d="M40 34 l-6 -14 M48 34 v-16 M56 34 l6 -14" stroke="#3f9b3a" stroke-width="5" stroke-linecap="round"/>${face(44)}`,
  // aubergine
  () => `<ellipse cx="48" cy="58" rx="22" ry="26" fill="#6b3fa0"/><path d="M36 34 q12 -10 24 0 q-12 6 -24 0z" fill="#4d8f3a"/>${face(56, "#fff")}`,
  // pea pod
  () => `<ellipse cx="48" cy="54" rx="30" ry="20" fill="#7cc36a"/><circle cx="30" cy="54" r="6" fill="#a6dc8f"/><circle cx="66" cy="54" r="6" fill="#a6dc8f"/>${face(50)}`,
  // corn
  () => `<rect x="30" y="22" width="36" height="60" rx="18" fill="#f5cf3b"/><path d="M26 70 q8 -20 22 -16 q14 -4 22 16 q-22 16 -44 0z" fill="#5da544"/>${face(44)}`,
  // mushroom
  () => `<rect x="38" y="50" width="20" height="30" rx="8" fill="#f3e6cf"/><path d="M18 54 q30 -50 60 0z" fill="#c8553d"/><circle cx="34" cy="40" r="4" fill="#fff"/><circle cx="60" cy="42" r="5" fill="#fff"/>${face(62)}`,
];

const ANIMALS: Draw[] = [
  // cat
  () => `<path d="M24 40 l6 -22 l14 14z M72 40 l-6 -22 l-14 14z" fill="#f2a65a"/><circle cx="48" cy="54" r="26" fill="#f2a65a"/>${face(52)}<path d="M20 58 h12 M64 58 h12" stroke="#2b2118" stroke-width="1.5"/>`,
  // bear
  () => `<circle cx="28" cy="32" r="9" fill="#8a5a3b"/><circle cx="68" cy="32" r="9" fill="#8a5a3b"/><circle cx="48" cy="54" r="26" fill="#a0704c"/><ellipse cx="48" cy="62" rx="11" ry="8" fill="#e7c9a6"/>${face(50)}`,
  // rabbit
  () => `<ellipse cx="38" cy="22" rx="6" ry="16" fill="#f4f0ec"/><ellipse cx="58" cy="22" rx="6" ry="16" fill="#f4f0ec"/><circle cx="48" cy="56" r="25" fill="#f4f0ec"/>${face(54)}`,
  // fox
  () => `<path d="M22 30 l10 -12 l8 20z M74 30 l-10 -12 l-8 20z" fill="#e06c2c"/><path d="M22 36 q26 -16 52 0 q0 30 -26 44 q-26 -14 -26 -44z" fill="#e06c2c"/><path d="M30 56 q18 26 36 0 q-18 8 -36 0z" fill="#fff"/>${face(50)}`,
  // panda
  () => `<circle cx="28" cy="32" r="9" fill="#222"/><circle cx="68" cy="32" r="9" fill="#222"/><circle cx="48" cy="54" r="26" fill="#fff"/><ellipse cx="38" cy="51" rx="6" ry="8" fill="#222"/><ellipse cx="58" cy="51" rx="6" ry="8" fill="#222"/>${face(52, "#fff")}`,
  // frog
  () => `<circle cx="34" cy="34" r="10" fill="#5cb85c"/><circle cx="62" cy="34" r="10" fill="#5cb85c"/><ellipse cx="48" cy="58" rx="28" ry="22" fill="#5cb85c"/>${face(36)}<path d="M36 64 q12 8 24 0" stroke="#2b2118" stroke-width="2.4" fill="none"/>`,
];

const HAIR = ["#2d2a4a", "#e3b341", "#c0392b", "#7b5ea7", "#2e86c1", "#e08fb5"];
const anime: Draw = (variant) => {
  const hair = HAIR[variant];
  const bangs = [
    "M22 50 q4 -34 26 -34 q22 0 26 34 q-10 -14 -26 -16 q-16 2 -26 16z",
    "M22 52 q0 -36 26 -36 q26 0 26 36 l-8 -18 l-8 10 l-10 -14 l-10 14 l-8 -10z",
    "M20 56 q2 -40 28 -40 q26 0 28 40 q-6 -20 -28 -24 q-4 10 -28 24z",
  ][variant % 3];
  return (
    `<circle cx="48" cy="54" r="24" fill="#fde3cf"/><path d="${bangs}" fill="${hair}"/>` +
    `<ellipse cx="39" cy="56" rx="4.5" ry="6" fill="${hair}"/><ellipse cx="57" cy="56" rx="4.5" ry="6" fill="${hair}"/>` +
    `<circle cx="40.5" cy="54" r="1.8" fill="#fff"/><circle cx="58.5" cy="54" r="1.8" fill="#fff"/>` +
    `<path d="M44 67 q4 3 8 0" stroke="#a0524d" stroke-width="2" fill="none" stroke-linecap="round"/>` +
    (variant >= 3 ? `<circle cx="70" cy="32" r="6" fill="${HAIR[(variant + 2) % 6]}"/>` : "")
  );
};

const KINDS: Record<string, Draw[]> = { veg: VEGETABLES, animal: ANIMALS, anime: HAIR.map(() => anime) };

const drawn = new Map<string, string>();

/** The SVG text of a pack's picture for a slot at `index` of the slot table, or null for a pack without pictures. */
export function packSvg(pack: string, index: number): string | null {
  const kinds = KINDS[pack];
  if (!kinds || index < 0) return null;
  const variant = index % kinds.length;
  const hue = (index * 47) % 360;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 96">` +
    `<circle cx="48" cy="48" r="48" fill="hsl(${hue} 70% 88%)"/>` +
    `<circle cx="48" cy="48" r="40" fill="hsl(${hue} 60% 78%)"/>` +
    kinds[variant](variant, hue) +
    `</svg>`
  );
}

/** A data address of the picture, kept once drawn. */
export function packDataUrl(pack: string, index: number): string | null {
  const key = `${pack}/${index}`;
  if (!drawn.has(key)) {
    const svg = packSvg(pack, index);
    if (svg === null) return null;
    drawn.set(key, `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`);
  }
  return drawn.get(key)!;
}
