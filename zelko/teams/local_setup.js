// What this machine has to share: the Claude setup's agents, skills,
// commands and MCP servers, the entities and the memories grouped by kind,
// each as a shareable item keyed "type:name" as the team server keeps it.
import { homeDir } from "../agents/home.js";
import { frontMatter } from "../agents/claude_inventory.js";
import { bucketContent, memoryBuckets, selectedItems } from "../packs/setup_items.js";
import { secretCategories } from "../../data/secret_rule.mjs";
import { mcpDefinition } from "./setup_places.js";

export const homeOf = (context) => context.home ?? homeDir();

const EVERYTHING = { agents: true, skills: true, commands: true, mcp: true };

export async function setupItems(context) {
  return selectedItems(EVERYTHING, homeOf(context));
}

// A text item that carries a secret is held back whole; an MCP server loses
// only the values that look secret.
export function shareableItem(item) {
  if (item.type === "mcp")
    return { itemType: "mcp", itemKey: `mcp:${item.name}`, name: item.name, content: { config: mcpDefinition(item.config) } };
  if (secretCategories(item.content).length > 0) return null;
  return { itemType: item.type, itemKey: `${item.type}:${item.name}`, name: item.name, content: { text: item.content } };
}

export function describe(item) {
  return frontMatter(typeof item.content === "string" ? item.content : "")?.description ?? "";
}

const ACTIVE = "status = 'active'";

export function entityCandidates(db) {
  return db.prepare(
    `SELECT e.canonical_key AS key, e.name, e.type,
       (SELECT COUNT(*) FROM entity_memories em JOIN memories m ON m.id = em.memory_id WHERE em.entity_id = e.id AND m.${ACTIVE}) AS memoryCount
     FROM entities e WHERE e.status != 'deleted' ORDER BY memoryCount DESC, e.name LIMIT 500`,
  ).all();
}

function entityItem(db, key) {
  const entity = db.prepare("SELECT id, name, type FROM entities WHERE canonical_key = ? AND status != 'deleted'").get(key);
  if (!entity) return null;
  const memories = db.prepare(
    `SELECT m.text FROM entity_memories em JOIN memories m ON m.id = em.memory_id WHERE em.entity_id = ? AND m.${ACTIVE} ORDER BY m.id`,
  ).pluck().all(entity.id).filter((text) => secretCategories(text).length === 0);
  return { itemType: "entity", itemKey: `entity:${key}`, name: entity.name, content: { name: entity.name, type: entity.type, memories } };
}

export const buckets = memoryBuckets;

function bucketItem(db, kind) {
  const content = bucketContent(db, kind);
  return content && { itemType: "memory", itemKey: `memory:${kind}`, name: content.label, content };
}

// The shareable item behind a key, or null when this machine has none.
export function localItem(db, setup, itemKey) {
  const [type, ...rest] = itemKey.split(":");
  const name = rest.join(":");
  if (type === "entity") return entityItem(db, name);
  if (type === "memory") return bucketItem(db, name);
  const found = setup.find((item) => item.type === type && item.name === name);
  return found ? shareableItem(found) : null;
}
