// Setup packs on the marketplace: a member lists a pack of their setup
// (agents, skills, commands, MCP servers, company knowledge), anyone browsing
// the marketplace sees it and adds it through its code. A pack passes the one
// secret rule before it is kept; one that still holds a secret is refused.
// Listing the same name again replaces the listing.
import { newId } from "../core/ids.js";
import { refuse } from "../core/refusal.js";
import { list, text } from "../core/validate.js";
import { recordAudit } from "../audit/record.js";
import { secretCategories } from "../../data/secret_rule.mjs";

const V = "verified";
const MAX_PACK = 512 * 1024;
// The newest listings, so the marketplace's answer stays bounded.
const SHOWN = 500;

export const migrations = [
  {
    id: 16,
    name: "marketplace setup packs",
    statements: () => [
      `CREATE TABLE market_packs (
        id TEXT PRIMARY KEY,
        owner_user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        description TEXT NOT NULL,
        category TEXT NOT NULL,
        pack TEXT NOT NULL,
        item_count INTEGER NOT NULL,
        created_at BIGINT NOT NULL,
        updated_at BIGINT NOT NULL,
        UNIQUE (owner_user_id, name)
      )`,
      "CREATE INDEX market_packs_by_time ON market_packs (updated_at)",
    ],
  },
];

function readPack(body) {
  const pack = body.pack;
  if (!pack || typeof pack !== "object" || Array.isArray(pack)) refuse(400, "pack must be an object");
  const name = text(pack, "name", { max: 120 });
  const description = text(pack, "description", { optional: true, max: 2000, min: 0 }) ?? "";
  const category = text(pack, "category", { optional: true, max: 60, min: 0 }) ?? "";
  const items = list(pack, "items", { optional: false, max: 500 });
  if (items.length === 0) refuse(400, "pack.items must not be empty");
  items.forEach((item, i) => {
    if (!item || typeof item !== "object" || typeof item.type !== "string" || typeof item.name !== "string")
      refuse(400, `pack.items[${i}] must be an object with a type and a name`);
  });
  const kept = { name, description, category, items };
  const stored = JSON.stringify(kept);
  if (stored.length > MAX_PACK) refuse(413, "the pack is too large");
  const categories = secretCategories(kept);
  if (categories.length > 0) refuse(400, `the pack looks like it holds a secret (${categories.join(", ")}): take it out and list it again`);
  return { ...kept, stored };
}

async function listPack({ session, body }, context) {
  const pack = readPack(body);
  const now = context.now();
  await context.db.run(
    `INSERT INTO market_packs (id, owner_user_id, name, description, category, pack, item_count, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)
     ON CONFLICT (owner_user_id, name) DO UPDATE SET description = excluded.description, category = excluded.category,
       pack = excluded.pack, item_count = excluded.item_count, updated_at = excluded.updated_at`,
    [newId(), session.user.id, pack.name, pack.description, pack.category, pack.stored, pack.items.length, now, now],
  );
  const row = await context.db.get("SELECT id FROM market_packs WHERE owner_user_id = ? AND name = ?", [session.user.id, pack.name]);
  await recordAudit(context.db, { action: "sharing.pack_listed", actor: session.user, targetType: "pack", targetLabel: pack.name, detail: { items: pack.items.length } }, now);
  return { id: row.id };
}

async function listedPacks(_, context) {
  const rows = await context.db.all(
    `SELECT p.id, p.owner_user_id, p.pack, p.item_count, p.updated_at, u.name AS owner_name
     FROM market_packs p JOIN users u ON u.id = p.owner_user_id ORDER BY p.updated_at DESC, p.id LIMIT ${SHOWN}`,
  );
  return {
    packs: rows.map((row) => {
      const pack = JSON.parse(row.pack);
      // The creator's name only: the address stays on the server.
      return { id: row.id, pack, itemCount: row.item_count, creator: { name: row.owner_name || "A Tavro user" }, updatedAt: row.updated_at };
    }),
  };
}

async function unlistPack({ session, params }, context) {
  const done = await context.db.run("DELETE FROM market_packs WHERE id = ? AND owner_user_id = ?", [params.id, session.user.id]);
  if (done.changes !== 1) refuse(404, "you have no listed pack with this id");
  return {};
}

export const routes = [
  { method: "GET", path: "/v1/market/packs", auth: "none", handler: listedPacks },
  { method: "POST", path: "/v1/market/packs", auth: V, handler: listPack, limit: MAX_PACK + 64 * 1024 },
  { method: "DELETE", path: "/v1/market/packs/:id", auth: V, handler: unlistPack },
];
