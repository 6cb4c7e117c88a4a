// What the bot rail draws: the whole list grouped by team with six bots or
// fewer, else a compact rail of the top bots, the bots that need the user and
// the active one, with the rest behind "See all bots".

export type RailBot = { id: string; name: string; role?: string; team?: string | null; is_standard?: boolean };
export type TeamRecord = { id: string; name: string; groups?: { name: string; bots: string[] }[] };
export type Waiting = Record<string, { n: number; oldest: number }>;

export type BotGroup = {
  id: string;
  heading: string | null;
  bots: RailBot[];
  team?: boolean;
  subgroups?: { id: string; name: string; bots: RailBot[] }[];
};

export const COMPACT_ABOVE = 6;
export const RAIL_MIN = 200;
export const RAIL_MAX = 520;

const isLeadLike = (b: RailBot) =>
  (b.team ?? "").toLowerCase() === "lead" || Boolean(b.is_standard) || /chief of staff/i.test(b.name);

/** The top group of a compact rail: own pins, else the lead bots, else the standard bots. */
export function topBots(bots: RailBot[], pins: string[] | null): { heading: "Pinned" | "Lead"; bots: RailBot[]; own: boolean } {
  const byId = new Map(bots.map((b) => [b.id, b]));
  const pinned = (pins ?? []).map((id) => byId.get(id)).filter((b): b is RailBot => Boolean(b));
  if (pinned.length) return { heading: "Pinned", bots: pinned, own: true };
  const lead = bots.filter(isLeadLike);
  return { heading: "Lead", bots: lead.length ? lead : bots.filter((b) => b.is_standard), own: false };
}

/** The waiting group, then the team groups (or one group of all others). */
export function groupBots(bots: RailBot[], teams: TeamRecord[], waiting: Waiting): BotGroup[] {
  const groups: BotGroup[] = [];
  const waitingBots = bots.filter((b) => waiting[b.id]).sort((a, b) => waiting[a.id].oldest - waiting[b.id].oldest);
  if (waitingBots.length) groups.push({ id: "waiting", heading: "Waiting for you", bots: waitingBots });
  const rest = bots.filter((b) => !waiting[b.id]);
  if (teams.length === 0) {
    if (rest.length) groups.push({ id: "all", heading: waitingBots.length ? "Everyone else" : null, bots: rest });
    return groups;
  }
  const teamIds = new Set(teams.map((t) => t.id));
  let teamGroups = 0;
  for (const team of teams) {
    const members = rest.filter((b) => b.team === team.id);
    if (members.length === 0) continue;
    const placed = new Set<string>();
    const subgroups = (team.groups ?? []).map((g) => {
      const inGroup = members.filter((b) => g.bots.includes(b.id) && !placed.has(b.id));
      for (const b of inGroup) placed.add(b.id);
      return { id: `${team.id}/${g.name}`, name: g.name, bots: inGroup };
    }).filter((g) => g.bots.length);
    groups.push({ id: team.id, heading: team.name, team: true, subgroups, bots: members.filter((b) => !placed.has(b.id)) });
    teamGroups += 1;
  }
  const other = rest.filter((b) => !b.team || !teamIds.has(b.team));
  if (other.length) groups.push({ id: "other", heading: teamGroups || waitingBots.length ? "Other" : null, bots: other });
  return groups;
}

export type RailLayout =
  | { compact: false; groups: BotGroup[] }
  | {
      compact: true;
      top: ReturnType<typeof topBots>;
      needs: RailBot[];
      alone: RailBot | null;
      hidden: number;
      groups: BotGroup[] | null;
    };

export type RailLayoutInput = {
  bots: RailBot[];
  teams: TeamRecord[];
  pins: string[] | null;
  waiting: Waiting;
  activeId: string | null;
  chatShown: boolean;
  seeAll: boolean;
  find: string;
};

export function railLayout({ bots, teams, pins, waiting, activeId, chatShown, seeAll, find }: RailLayoutInput): RailLayout {
  if (bots.length <= COMPACT_ABOVE) return { compact: false, groups: groupBots(bots, teams, waiting) };
  const top = topBots(bots, pins);
  const inTop = new Set(top.bots.map((b) => b.id));
  const rest = bots.filter((b) => !inTop.has(b.id));
  if (seeAll) {
    const q = find.trim().toLowerCase();
    const shown = q
      ? rest.filter((b) => [b.name, b.role ?? "", b.team ?? ""].some((t) => t.toLowerCase().includes(q)))
      : rest;
    return { compact: true, top, needs: [], alone: null, hidden: rest.length, groups: groupBots(shown, teams, q ? {} : waiting) };
  }
  const needs = rest.filter((b) => waiting[b.id]);
  const active = chatShown ? bots.find((b) => b.id === activeId) : undefined;
  const alone = active && !inTop.has(active.id) && !waiting[active.id] ? active : null;
  return { compact: true, top, needs, alone, hidden: rest.length, groups: null };
}

/** The new pin list after toggling `id`, and whether it was among the own pins before. */
export function togglePin(bots: RailBot[], pins: string[] | null, id: string): { pins: string[]; wasPinned: boolean } {
  const top = topBots(bots, pins);
  const current = top.bots.map((b) => b.id);
  if (top.own) {
    const wasPinned = current.includes(id);
    return { pins: wasPinned ? current.filter((p) => p !== id) : [...current, id], wasPinned };
  }
  return { pins: current.includes(id) ? current : [...current, id], wasPinned: false };
}

export function readRailWidth(stored: string | null): number | null {
  const n = Number(stored);
  return stored !== null && stored !== "" && Number.isFinite(n) && n >= RAIL_MIN && n <= RAIL_MAX ? n : null;
}

export const clampRailWidth = (n: number) => Math.round(Math.min(RAIL_MAX, Math.max(RAIL_MIN, n)));

/** ArrowLeft and ArrowRight move the width by 16 px, from 300 when none is set. */
export const stepRailWidth = (width: number | null, direction: -1 | 1) => clampRailWidth((width ?? 300) + 16 * direction);

/** The bots in the order the rail draws their items, for Ctrl or Cmd with a digit. */
export function drawnOrder(layout: RailLayout): RailBot[] {
  const fromGroups = (groups: BotGroup[] | null) =>
    (groups ?? []).flatMap((g) => [...(g.subgroups ?? []).flatMap((s) => s.bots), ...g.bots]);
  const all = layout.compact
    ? [...layout.top.bots, ...layout.needs, ...(layout.alone ? [layout.alone] : []), ...fromGroups(layout.groups)]
    : fromGroups(layout.groups);
  const seen = new Set<string>();
  return all.filter((b) => !seen.has(b.id) && seen.add(b.id));
}
