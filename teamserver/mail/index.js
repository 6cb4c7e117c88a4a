// Gmail by forwarding: a private forwarding address per user, the status of
// its set-up, and the sealed mail held for the user's device until it
// collects and acknowledges it.
import { refuse } from "../core/refusal.js";
import { list, text } from "../core/validate.js";
import { migrations } from "./migrations.js";
import { devicePublicKey, keyIdOf } from "./seal.js";
import { addressOf, addressText, dropExpired, forgetAddress, heldCount, heldFor, keepAddress, release } from "./store.js";

export { startMailReceiver } from "./receiver.js";

const V = "verified";
const COLLECT = { limit: 20, maxChars: 32 * 1024 * 1024 };

// A team whose AI rules keep data on its own servers has forwarding off:
// forwarded mail would pass through this server.
async function policyBlocked(db, userId) {
  const rows = await db.all(
    `SELECT r.rules FROM team_ai_rules r JOIN memberships m ON m.team_id = r.team_id
     WHERE m.user_id = ? AND m.status = 'active'`,
    [userId],
  );
  return rows.some((row) => JSON.parse(row.rules).own_servers_only === true);
}

const inboundEnabled = (config) => Boolean(config.mailDomain) && config.mailPort !== null;

async function createForwarding({ session, body }, context) {
  const { db, config } = context;
  if (!config.mailDomain) refuse(409, "no mail domain is set up on this server");
  if (await policyBlocked(db, session.user.id)) refuse(403, "your team keeps its data on its own servers, so forwarding is off");
  const publicKey = devicePublicKey(text(body, "publicKey", { max: 10_000 }));
  const keyId = keyIdOf(publicKey);
  const row = await keepAddress(db, session.user.id, { publicKey, keyId }, context.now());
  return { address: addressText(row, config.mailDomain), connectedAt: Number(row.created_at), keyId };
}

async function forwardingStatus({ session, query }, context) {
  const { db, config } = context;
  const keyId = text(query, "keyId", { optional: true, max: 200 });
  const row = await addressOf(db, session.user.id);
  await dropExpired(db, config.mailRetentionDays, context.now());
  return {
    address: row ? addressText(row, config.mailDomain) : null,
    connectedAt: row ? Number(row.created_at) : null,
    forwardingActive: Boolean(row?.forwarding_active),
    confirmation: row?.confirmation ? JSON.parse(row.confirmation) : null,
    pendingOnServer: row ? await heldCount(db, session.user.id, keyId ?? row.key_id) : 0,
    retentionDays: config.mailRetentionDays,
    inboundEnabled: inboundEnabled(config),
    policyBlocked: await policyBlocked(db, session.user.id),
    otherDevice: Boolean(row && keyId && keyId !== row.key_id),
  };
}

// Only mail sealed to the asking device's key: other mail it could not open.
async function inbound({ session, query }, context) {
  const { db, config } = context;
  const row = await addressOf(db, session.user.id);
  if (!row) return { messages: [] };
  await dropExpired(db, config.mailRetentionDays, context.now());
  const keyId = text(query, "keyId", { optional: true, max: 200 }) ?? row.key_id;
  return { messages: await heldFor(db, session.user.id, keyId, COLLECT) };
}

async function acknowledge({ session, body }, context) {
  const ids = list(body, "ids", { optional: false, max: 1000 }).map((id) => {
    if (typeof id !== "string" || id.length > 100) refuse(400, "ids must be a list of message ids");
    return id;
  });
  return { deleted: await release(context.db, session.user.id, ids) };
}

const disconnect = ({ session }, context) => forgetAddress(context.db, session.user.id);

export const mail = {
  migrations,
  routes: [
    { method: "POST", path: "/v1/mail/forwarding", auth: V, handler: createForwarding },
    { method: "GET", path: "/v1/mail/forwarding", auth: V, handler: forwardingStatus },
    { method: "DELETE", path: "/v1/mail/forwarding", auth: V, handler: disconnect },
    { method: "GET", path: "/v1/mail/inbound", auth: V, handler: inbound },
    { method: "POST", path: "/v1/mail/inbound/ack", auth: V, handler: acknowledge },
  ],
};
