// Company brains: a package of memories and setup that a member publishes to
// a team, and the subscriptions of other members with the version each has
// applied, so updates can be found.
import { newId } from "../core/ids.js";
import { refuse } from "../core/refusal.js";
import { text, integer } from "../core/validate.js";
import { recordAudit } from "../audit/record.js";
import { memberOf } from "../teams/store.js";
import { secretCategories } from "../../data/secret_rule.mjs";

const V = "verified";
const MAX_PACKAGE = 16 * 1024 * 1024;

const migrations = [
  {
    id: 5,
    name: "company brains",
    statements: () => [
      `CREATE TABLE brains (
        id TEXT PRIMARY KEY,
        owner_user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        team_id TEXT NOT NULL REFERENCES teams(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        description TEXT NOT NULL,
        version INTEGER NOT NULL,
        package TEXT NOT NULL,
        created_at BIGINT NOT NULL,
        updated_at BIGINT NOT NULL
      )`,
      `CREATE TABLE brain_subscriptions (
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        brain_id TEXT NOT NULL REFERENCES brains(id) ON DELETE CASCADE,
        version INTEGER NOT NULL,
        subscribed_at BIGINT NOT NULL,
        updated_at BIGINT NOT NULL,
        PRIMARY KEY (user_id, brain_id)
      )`,
    ],
  },
];

const urlOf = (context, id) => `${context.config.publicUrl}/v1/brains/${id}`;

async function readableBrain(context, session, brainId) {
  const brain = await context.db.get(
    "SELECT b.*, u.name AS owner_name, u.email AS owner_email FROM brains b JOIN users u ON u.id = b.owner_user_id WHERE b.id = ?",
    [brainId],
  );
  if (!brain) refuse(403, "you are not a member of this brain's team");
  await memberOf(context, session, brain.team_id);
  return brain;
}

// A brain passes the rule sharing passes: a memory that holds a secret is
// left out of the package and named in the answer; a secret anywhere else
// (the name, the description, the rest of the package) refuses the publish.
function withoutSecretMemories(pack) {
  if (!pack || typeof pack !== "object" || Array.isArray(pack) || !Array.isArray(pack.memories)) return { pack, refused: [] };
  const refused = [];
  const memories = pack.memories.filter((memory, index) => {
    const categories = secretCategories(memory);
    if (categories.length > 0) refused.push({ index, categories });
    return categories.length === 0;
  });
  return { pack: { ...pack, memories }, refused };
}

function refuseSecretsIn(fields) {
  for (const [key, value] of Object.entries(fields)) {
    const categories = secretCategories(value ?? null);
    if (categories.length > 0) refuse(400, `${key} looks like it holds a secret (${categories.join(", ")}): take it out and publish again`);
  }
}

async function publish({ session, body }, context) {
  const member = await memberOf(context, session, text(body, "teamId", { max: 100 }));
  const name = text(body, "name", { max: 200 });
  const description = text(body, "description", { optional: true, max: 5000 }) ?? "";
  const version = integer(body, "version", { min: 1 }) ?? 1;
  const { pack, refused } = withoutSecretMemories(body.package ?? null);
  const outsideMemories = pack && typeof pack === "object" && !Array.isArray(pack) ? { ...pack, memories: null } : pack;
  refuseSecretsIn({ name, description, package: outsideMemories });
  const contents = JSON.stringify(pack);
  if (contents.length > MAX_PACKAGE) refuse(413, "the package is too large");
  const brainId = text(body, "brainId", { optional: true, max: 100 });
  const now = context.now();
  let id = brainId;
  if (brainId) {
    const old = await context.db.get("SELECT owner_user_id, version FROM brains WHERE id = ? AND team_id = ?", [brainId, member.team_id]);
    if (!old || old.owner_user_id !== session.user.id) refuse(403, "only the member who published this brain can update it");
    if (version <= old.version) refuse(409, `the new version must be above ${old.version}`);
    await context.db.run("UPDATE brains SET name = ?, description = ?, version = ?, package = ?, updated_at = ? WHERE id = ?", [
      name, description, version, contents, now, brainId,
    ]);
  } else {
    id = newId();
    await context.db.run(
      "INSERT INTO brains (id, owner_user_id, team_id, name, description, version, package, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      [id, session.user.id, member.team_id, name, description, version, contents, now, now],
    );
  }
  await recordAudit(context.db, { action: "sharing.brain_published", actor: session.user, teamId: member.team_id, targetType: "brain", targetLabel: name, detail: { version, refused: refused.length } }, now);
  if (refused.length > 0)
    await recordAudit(context.db, {
      action: "sharing.secrets_refused", actor: session.user, teamId: member.team_id, targetType: "brain", targetLabel: name, result: "refused",
      detail: { count: refused.length },
    }, now);
  return { brainId: id, url: urlOf(context, id), version, secretsRefused: refused.length, refused };
}

async function fetchBrain({ session, params }, context) {
  const brain = await readableBrain(context, session, params.brainId);
  return {
    brain: {
      id: brain.id, url: urlOf(context, brain.id), name: brain.name, description: brain.description, version: brain.version,
      teamId: brain.team_id, publisherName: brain.owner_name || brain.owner_email, updatedAt: brain.updated_at,
    },
    package: JSON.parse(brain.package),
  };
}

async function subscribe({ session, params, body }, context) {
  const brain = await readableBrain(context, session, params.brainId);
  const version = integer(body, "version", { min: 1 }) ?? brain.version;
  if (version > brain.version) refuse(409, `version ${version} of this brain does not exist`);
  const now = context.now();
  const old = await context.db.get("SELECT version FROM brain_subscriptions WHERE user_id = ? AND brain_id = ?", [session.user.id, brain.id]);
  await context.db.run(
    `INSERT INTO brain_subscriptions (user_id, brain_id, version, subscribed_at, updated_at) VALUES (?, ?, ?, ?, ?)
     ON CONFLICT (user_id, brain_id) DO UPDATE SET version = excluded.version, updated_at = excluded.updated_at`,
    [session.user.id, brain.id, version, now, now],
  );
  await recordAudit(context.db, {
    action: old ? "sharing.brain_updated" : "sharing.brain_subscribed", actor: session.user, teamId: brain.team_id,
    targetType: "brain", targetLabel: brain.name, detail: { version },
  }, now);
  return { version };
}

async function unsubscribe({ session, params }, context) {
  const brain = await readableBrain(context, session, params.brainId);
  const done = await context.db.run("DELETE FROM brain_subscriptions WHERE user_id = ? AND brain_id = ?", [session.user.id, brain.id]);
  if (done.changes !== 1) refuse(404, "you are not subscribed to this brain");
  await recordAudit(context.db, { action: "sharing.brain_unsubscribed", actor: session.user, teamId: brain.team_id, targetType: "brain", targetLabel: brain.name }, context.now());
  return {};
}

async function subscriptionsOf(context, session) {
  const rows = await context.db.all(
    `SELECT b.id, b.name, b.version AS latest, s.version, s.subscribed_at FROM brain_subscriptions s
     JOIN brains b ON b.id = s.brain_id
     JOIN memberships m ON m.team_id = b.team_id AND m.user_id = s.user_id AND m.status = 'active'
     WHERE s.user_id = ? ORDER BY s.subscribed_at, b.id`,
    [session.user.id],
  );
  return rows.map((row) => ({
    brainId: row.id, url: urlOf(context, row.id), name: row.name, version: row.version, latestVersion: row.latest,
    updateAvailable: row.latest > row.version, subscribedAt: row.subscribed_at,
  }));
}

async function subscriptions({ session }, context) {
  return { subscriptions: await subscriptionsOf(context, session) };
}

async function updates({ session }, context) {
  return { updates: (await subscriptionsOf(context, session)).filter((entry) => entry.updateAvailable) };
}

export const brains = {
  migrations,
  routes: [
    { method: "POST", path: "/v1/brains", auth: V, handler: publish, limit: MAX_PACKAGE + 64 * 1024 },
    { method: "GET", path: "/v1/brains/subscriptions", auth: V, handler: subscriptions },
    { method: "GET", path: "/v1/brains/updates", auth: V, handler: updates },
    { method: "GET", path: "/v1/brains/:brainId", auth: V, handler: fetchBrain },
    { method: "PUT", path: "/v1/brains/:brainId/subscription", auth: V, handler: subscribe },
    { method: "DELETE", path: "/v1/brains/:brainId/subscription", auth: V, handler: unsubscribe },
  ],
};
