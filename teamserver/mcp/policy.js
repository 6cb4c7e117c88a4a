// The AI access rules of the user's computer, as Tavro there last sent them:
// the cloud endpoint shares under the same rules, and shares nothing before
// any were sent. A mistyped rule is refused rather than read as "no rule".
import { refuse } from "../core/refusal.js";
import { recordAudit } from "../audit/record.js";

const isObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v);
const MEMBERS = {
  enabled: (v) => typeof v === "boolean",
  tools: (v) => isObject(v) && Object.keys(v).length <= 100 && Object.values(v).every((on) => typeof on === "boolean"),
  kinds: (v) => isObject(v) && Object.keys(v).length <= 100 && Object.values(v).every((on) => typeof on === "boolean"),
  blockedWords: (v) => Array.isArray(v) && v.length <= 1000 && v.every((w) => typeof w === "string" && w.length <= 200),
  // Absolute folders, each as typed and as it really is on that computer.
  privateFolders: (v) => Array.isArray(v) && v.length <= 1000 && v.every((f) => typeof f === "string" && f.startsWith("/") && f.length <= 4096),
};

export function readPolicy(body) {
  const policy = body.policy;
  if (!isObject(policy)) refuse(400, "policy must be an object");
  for (const [name, fits] of Object.entries(MEMBERS)) if (!fits(policy[name])) refuse(400, `policy.${name} is missing or of the wrong type`);
  for (const name of Object.keys(policy)) if (!(name in MEMBERS)) refuse(400, `policy has no member named ${name}`);
  return Object.fromEntries(Object.keys(MEMBERS).map((name) => [name, policy[name]]));
}

export async function storedPolicy(db, userId) {
  const row = await db.get("SELECT policy FROM cloud_mcp_policies WHERE user_id = ?", [userId]);
  return row ? JSON.parse(row.policy) : null;
}

async function putPolicy({ session, body }, context) {
  const policy = readPolicy(body);
  const now = context.now();
  await context.db.run(
    `INSERT INTO cloud_mcp_policies (user_id, policy, updated_at) VALUES (?, ?, ?)
     ON CONFLICT (user_id) DO UPDATE SET policy = excluded.policy, updated_at = excluded.updated_at`,
    [session.user.id, JSON.stringify(policy), now],
  );
  await recordAudit(context.db, { action: "access.policy_changed", actor: session.user, targetType: "mcp_policy", detail: { enabled: policy.enabled } }, now);
  return { updatedAt: now };
}

async function dropPolicy({ session }, context) {
  await context.db.run("DELETE FROM cloud_mcp_policies WHERE user_id = ?", [session.user.id]);
  return {};
}

const within = (file, folder) => file === folder || file.startsWith(folder.endsWith("/") ? folder : `${folder}/`);

// Whether one cloud memory may be shown under the rules.
export function memoryShared(policy, memory) {
  if (!isObject(memory) || typeof memory.text !== "string") return false;
  if (memory.status !== undefined && memory.status !== "active") return false;
  if (policy.kinds[memory.kind] === false) return false;
  const source = typeof memory.sourcePath === "string" ? memory.sourcePath : "";
  if (source !== "" && policy.privateFolders.some((folder) => within(source, folder))) return false;
  const words = policy.blockedWords.map((w) => w.trim().toLowerCase()).filter(Boolean);
  if (words.length === 0) return true;
  const texts = [memory.text, memory.sourceTitle, source, ...(Array.isArray(memory.entities) ? memory.entities.map((e) => e?.name) : [])]
    .filter((t) => typeof t === "string")
    .map((t) => t.toLowerCase());
  return !words.some((word) => texts.some((t) => t.includes(word)));
}

export const policyRoutes = [
  { method: "PUT", path: "/v1/mcp/policy", auth: "verified", handler: putPolicy },
  { method: "DELETE", path: "/v1/mcp/policy", auth: "verified", handler: dropPolicy },
];
