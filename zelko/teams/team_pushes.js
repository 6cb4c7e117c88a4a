// The team's pushes as this machine sees them, asked by version: our server
// holds what it was last told, per team server, user, team and question, and
// asks only for what changed after that version, walking the pages. A team
// server that answers no version is taken at its word: its answer is the
// whole list.
import { readSession } from "../account/session.js";
import { request, teamPath } from "./team_call.js";

// A few questions per team (the page's, with this machine's own item names,
// and the plain one of sharing); older ones give way.
const KEPT = 8;
const held = new WeakMap();

function heldFor(context) {
  let kept = held.get(context);
  if (!kept) held.set(context, (kept = new Map()));
  return kept;
}

function fold(holding, page) {
  if (page.full) holding.pushes = new Map();
  for (const entry of page.pushes ?? []) {
    const items = holding.pushes.get(entry.push.id)?.items ?? new Map();
    holding.pushes.set(entry.push.id, { push: entry.push, pack: entry.pack, items });
    for (const item of entry.items ?? []) items.set(item.itemKey, item);
  }
  for (const gone of page.removed ?? []) {
    if (gone.itemKey === null) holding.pushes.delete(gone.pushId);
    else holding.pushes.get(gone.pushId)?.items.delete(gone.itemKey);
  }
}

const byText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

// The order the team server lists them in: pushes as they were first shared,
// items by key.
function listed(holding) {
  return [...holding.pushes.values()]
    .sort((a, b) => (a.push.createdAt ?? 0) - (b.push.createdAt ?? 0) || byText(a.push.id, b.push.id))
    .map((entry) => ({ push: entry.push, pack: entry.pack, items: [...entry.items.values()].sort((a, b) => byText(a.itemKey, b.itemKey)) }));
}

async function walk(context, teamId, query, holding) {
  const path = `${teamPath(teamId)}/pushes`;
  let page = await request(context, "GET", path, { query: { ...query, since: holding.version } });
  if (page.version === undefined) return { whole: page.pushes ?? [] };
  // The active team changed since: what is held is another team's.
  if (holding.teamId !== null && page.teamId !== holding.teamId && !page.full)
    page = await request(context, "GET", path, { query: { ...query, since: 0 } });
  const next = { version: 0, teamId: page.teamId ?? null, pushes: new Map(holding.pushes) };
  for (;;) {
    fold(next, page);
    next.version = page.version;
    if (!page.next) return { holding: next };
    page = await request(context, "GET", path, { query: { ...query, after: page.next } });
  }
}

export async function teamPushes(context, teamId, query = {}) {
  const session = await readSession(context);
  const key = JSON.stringify([session?.baseUrl ?? null, session?.user?.id ?? null, teamId ?? null, query]);
  const kept = heldFor(context);
  const holding = kept.get(key) ?? { version: 0, teamId: null, pushes: new Map() };
  const { whole, holding: now } = await walk(context, teamId, query, holding);
  if (whole) return whole;
  kept.delete(key);
  kept.set(key, now);
  while (kept.size > KEPT) kept.delete(kept.keys().next().value);
  return listed(now);
}
