// Shared setups: a public link and import code for a selection of the user's
// setup, the pack behind a code, and the marketplace list (the catalogue
// shipped with the program and the packs listed on the team server's
// marketplace, this user's among them). A pack is listed on the team server
// the user is signed in to, so that anyone browsing it finds the pack.
import { homeFolder } from "../notes/path_scope.js";
import { readSession } from "../account/session.js";
import { sessionRequest, teamRequest, teamServerUrl } from "../account/team_client.js";
import { MARKETPLACE } from "./catalogue.js";
import { secretCategories, withoutSecrets } from "../../data/secret_rule.mjs";
import { selectedItems } from "./setup_items.js";
import { itemCounts, packCode, packOfCode } from "./share_code.js";

export const SHARE_BASE = "tavro://import";
const INVALID_CODE = "That import code is not valid.";
const NOTHING_TO_SHARE = "Nothing to share yet: choose at least one kind of item that your setup has.";

// A bucket of knowledge keeps the memories that carry no secret; the ones
// held back are named by their number, never by their text.
function shareableBucket(item, kept, heldBack) {
  const memories = [];
  const categories = new Set();
  for (const text of item.content.memories) {
    const found = secretCategories(text);
    if (found.length === 0) memories.push(text);
    for (const category of found) categories.add(category);
  }
  const held = item.content.memories.length - memories.length;
  if (held > 0) heldBack.push({ type: item.type, name: `${item.name} (${held} ${held === 1 ? "memory" : "memories"})`, categories: [...categories].sort() });
  if (memories.length > 0) kept.push({ ...item, content: { ...item.content, memories } });
}

// Text items that carry a secret are held back whole; an MCP server keeps
// its other settings and loses the values that look secret (every value of
// its `env` and `headers`). The answer names both, so the user sees what the
// code keeps.
function shareable(items) {
  const kept = [];
  const heldBack = [];
  const leftOut = [];
  for (const item of items) {
    if (item.type === "memory") {
      shareableBucket(item, kept, heldBack);
      continue;
    }
    const { value, leftOut: found } = withoutSecrets(item);
    if (item.type !== "mcp" && found.length > 0) {
      heldBack.push({ type: item.type, name: item.name, categories: [...new Set(found.map((entry) => entry.category))].sort() });
      continue;
    }
    for (const entry of found) leftOut.push({ type: item.type, name: item.name, path: entry.path.replace(/^config\./, ""), category: entry.category });
    kept.push(value);
  }
  return { kept, heldBack, leftOut, secretsExcluded: heldBack.length + leftOut.length };
}

function textOr(value, fallback) {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : fallback;
}

function codeAnswer(pack) {
  return {
    ok: true,
    pack: { name: pack.name, description: pack.description ?? "" },
    items: pack.items,
    itemCount: pack.items.length,
    counts: itemCounts(pack.items),
  };
}

// Lists the pack on the team server's marketplace; answers why not when it
// could not be listed there.
async function listOnMarketplace(context, pack) {
  try {
    await sessionRequest(context, "POST", "/v1/market/packs", { body: { pack } });
    return null;
  } catch (error) {
    return error.message;
  }
}

async function createShareLink(params, context) {
  const { db, home = homeFolder() } = context;
  const selection = params?.selection ?? null;
  const { kept, heldBack, leftOut, secretsExcluded } = shareable(await selectedItems(selection, home, db));
  if (kept.length === 0) return { ok: false, error: NOTHING_TO_SHARE, secretsExcluded, heldBack, leftOut };
  const wanted = selection.listed === true;
  const category = wanted && typeof selection.category === "string" && selection.category.trim() !== ""
    ? selection.category.trim()
    : null;
  const pack = {
    name: textOr(params?.name, "My setup"),
    description: textOr(params?.description, ""),
    category,
    items: kept,
  };
  const code = packCode(pack);
  const listError = wanted ? await listOnMarketplace(context, pack) : null;
  const listed = wanted && listError === null;
  db.prepare(
    `INSERT INTO shared_packs (code, name, description, category, listed, item_count, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT(code) DO UPDATE SET listed = excluded.listed, category = excluded.category`,
  ).run(code, pack.name, pack.description, category, listed ? 1 : 0, kept.length, Date.now());
  return {
    ok: true,
    url: `${SHARE_BASE}?code=${encodeURIComponent(code)}`,
    code,
    itemCount: kept.length,
    counts: itemCounts(kept),
    secretsExcluded,
    heldBack,
    leftOut,
    listed,
    ...(listError ? { listError: `Not listed on the Marketplace: ${listError}` } : {}),
  };
}

function marketplaceEntry(pack) {
  return {
    code: packCode({ name: pack.name, description: pack.description, category: pack.category, items: pack.items }),
    name: pack.name,
    description: pack.description,
    category: pack.category,
    tags: pack.tags,
    creator: pack.creator,
    itemCount: pack.items.length,
    installCount: pack.installCount,
  };
}

// The packs listed on the team server, or null when it cannot be read.
async function teamMarketplace(context) {
  try {
    const session = await readSession(context);
    const { packs } = await teamRequest(context, session?.baseUrl ?? teamServerUrl(context), "GET", "/v1/market/packs");
    return packs.map((entry) => ({
      code: packCode(entry.pack),
      name: entry.pack.name,
      description: entry.pack.description ?? "",
      category: entry.pack.category ?? "",
      tags: [],
      creator: { name: entry.creator?.name ?? "", handle: "" },
      itemCount: entry.itemCount,
      installCount: 0,
    }));
  } catch {
    return null;
  }
}

function listedByUser(db) {
  return db
    .prepare("SELECT code, name, description, category, item_count FROM shared_packs WHERE listed = 1 ORDER BY created_at, code")
    .all()
    .map((row) => ({
      code: row.code,
      name: row.name,
      description: row.description,
      category: row.category ?? "",
      tags: [],
      creator: { name: "You", handle: "" },
      itemCount: row.item_count,
      installCount: 0,
    }));
}

export const routes = {
  pack_by_code: (params) => {
    const pack = packOfCode(typeof params?.code === "string" ? params.code.trim() : params?.code);
    return pack ? codeAnswer(pack) : { ok: false, error: INVALID_CODE };
  },
  share_link_create: createShareLink,
  // Without the team server, the packs this user listed still show.
  marketplace_list: async (_params, context) => ({
    packs: [...MARKETPLACE.packs.map(marketplaceEntry), ...((await teamMarketplace(context)) ?? listedByUser(context.db))],
  }),
};
