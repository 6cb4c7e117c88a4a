// The bots marketplace: sellers keep listings (a draft, and the version that
// is live once a reviewer approved it), buyers browse the live ones, add a
// bot to their library to install its files, and rate what they have. Only
// the accounts named as reviewers in the settings approve or send back.
import { newId } from "../core/ids.js";
import { refuse } from "../core/refusal.js";
import { integer, oneOf, text } from "../core/validate.js";
import { cleanListing, missingForReview, isHttpsAddress, MAX_BODY, TERMS } from "./listing.js";
import { migrations as packMigrations, routes as packRoutes } from "./packs.js";

const V = "verified";

const migrations = [
  {
    id: 9,
    name: "bots marketplace",
    statements: () => [
      `CREATE TABLE market_listings (
        id TEXT PRIMARY KEY,
        owner_user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        status TEXT NOT NULL,
        draft TEXT NOT NULL,
        live TEXT,
        live_version INTEGER NOT NULL DEFAULT 0,
        changelog TEXT NOT NULL DEFAULT '[]',
        review_note TEXT,
        created_at BIGINT NOT NULL,
        updated_at BIGINT NOT NULL,
        submitted_at BIGINT,
        reviewed_at BIGINT
      )`,
      `CREATE TABLE market_library (
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        listing_id TEXT NOT NULL REFERENCES market_listings(id) ON DELETE CASCADE,
        version INTEGER NOT NULL,
        added_at BIGINT NOT NULL,
        PRIMARY KEY (user_id, listing_id)
      )`,
      `CREATE TABLE market_ratings (
        user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        listing_id TEXT NOT NULL REFERENCES market_listings(id) ON DELETE CASCADE,
        stars INTEGER NOT NULL,
        note TEXT NOT NULL,
        rated_at BIGINT NOT NULL,
        PRIMARY KEY (user_id, listing_id)
      )`,
    ],
  },
];

const LIVE = "live IS NOT NULL AND status <> 'unlisted'";

const webPage = (context, kind, id) => (context.config.marketWebUrl ? `${context.config.marketWebUrl}/${kind}/${id}` : null);

async function ratingsOf(context, listingId) {
  const row = await context.db.get("SELECT COUNT(*) AS count, AVG(stars) AS avg FROM market_ratings WHERE listing_id = ?", [listingId]);
  const count = Number(row.count);
  return { count, avg: count ? Math.round(Number(row.avg) * 10) / 10 : 0 };
}

// A live listing as the catalog shows it.
async function catalogRecord(context, row) {
  const live = JSON.parse(row.live);
  const owner = await context.db.get("SELECT name, email FROM users WHERE id = ?", [row.owner_user_id]);
  return {
    id: row.id,
    name: live.name,
    tagline: live.tagline ?? "",
    description: live.description ?? "",
    category: live.category ?? "",
    version: String(row.live_version),
    comingSoon: false,
    priceCents: live.priceCents ?? 0,
    currency: "USD",
    icon: live.icon || "",
    thumbnail: live.thumbnail || "",
    samples: (live.samples ?? []).map((sample) => ({ type: sample.type, src: sample.data, poster: sample.poster ?? "", caption: sample.caption })),
    cover: live.cover ?? 0,
    ...(live.videoUrl && isHttpsAddress(live.videoUrl) ? { video: { url: live.videoUrl } } : {}),
    capabilities: live.capabilities ?? [],
    demo: live.demo ?? [],
    tools: live.tools ?? [],
    needs: live.needs ?? { ai: "", connectors: [], setup: [] },
    fileList: (live.files ?? []).map((file) => file.path),
    changelog: JSON.parse(row.changelog),
    publisher: { name: live.publisherName || owner?.name || "", website: live.publisherWebsite ?? "", linkedin: live.publisherLinkedin ?? "" },
    rating: await ratingsOf(context, row.id),
  };
}

async function liveListing(context, id) {
  const row = await context.db.get(`SELECT * FROM market_listings WHERE id = ? AND ${LIVE}`, [id]);
  if (!row) refuse(404, "no such bot in the marketplace");
  return row;
}

async function ownListing(context, session, id) {
  const row = await context.db.get("SELECT * FROM market_listings WHERE id = ? AND owner_user_id = ?", [id, session.user.id]);
  if (!row) refuse(404, "no such listing of yours");
  return row;
}

async function catalog(_, context) {
  const rows = await context.db.all(`SELECT * FROM market_listings WHERE ${LIVE} ORDER BY reviewed_at, id`);
  return { bots: await Promise.all(rows.map((row) => catalogRecord(context, row))) };
}

async function terms() {
  return { ...TERMS };
}

// Adds the bot to the caller's library and hands over its files.
async function fetchPackage({ session, params }, context) {
  const row = await liveListing(context, params.botId);
  const live = JSON.parse(row.live);
  const owned = await context.db.get("SELECT 1 FROM market_library WHERE user_id = ? AND listing_id = ?", [session.user.id, row.id]);
  if (!owned && (live.priceCents ?? 0) > 0 && row.owner_user_id !== session.user.id)
    refuse(402, "this bot is not free, and buying is not offered on this server");
  await context.db.run(
    `INSERT INTO market_library (user_id, listing_id, version, added_at) VALUES (?, ?, ?, ?)
     ON CONFLICT (user_id, listing_id) DO UPDATE SET version = excluded.version`,
    [session.user.id, row.id, row.live_version, context.now()],
  );
  return { bot: { id: row.id, name: live.name, tagline: live.tagline ?? "" }, version: String(row.live_version), files: live.files ?? [] };
}

async function owned({ session }, context) {
  const rows = await context.db.all(
    `SELECT l.*, b.version AS owned_version, r.stars, r.note FROM market_library b
     JOIN market_listings l ON l.id = b.listing_id
     LEFT JOIN market_ratings r ON r.listing_id = b.listing_id AND r.user_id = b.user_id
     WHERE b.user_id = ? AND l.live IS NOT NULL ORDER BY b.added_at, l.id`,
    [session.user.id],
  );
  const purchases = [];
  for (const row of rows)
    purchases.push({
      botId: row.id,
      bot: await catalogRecord(context, row),
      version: String(row.owned_version),
      latestVersion: String(row.live_version),
      myRating: row.stars ?? null,
      myNote: row.note ?? "",
    });
  return { purchases };
}

async function rate({ session, params, body }, context) {
  const row = await liveListing(context, params.botId);
  if (!(await context.db.get("SELECT 1 FROM market_library WHERE user_id = ? AND listing_id = ?", [session.user.id, row.id])))
    refuse(403, "add this bot to your library before you rate it");
  if (row.owner_user_id === session.user.id) refuse(403, "you cannot rate your own bot");
  const stars = integer(body, "stars", { optional: false, min: 1 });
  if (stars > 5) refuse(400, "stars must be from 1 to 5");
  const note = text(body, "note", { optional: true, max: 500, min: 0 }) ?? "";
  await context.db.run(
    `INSERT INTO market_ratings (user_id, listing_id, stars, note, rated_at) VALUES (?, ?, ?, ?, ?)
     ON CONFLICT (user_id, listing_id) DO UPDATE SET stars = excluded.stars, note = excluded.note, rated_at = excluded.rated_at`,
    [session.user.id, row.id, stars, note, context.now()],
  );
  return { rating: await ratingsOf(context, row.id) };
}

// One of the seller's own listings, as "My listings" shows it.
async function listingRecord(context, row) {
  const draft = JSON.parse(row.draft);
  const cover = (draft.samples ?? [])[draft.cover ?? 0];
  const problem = missingForReview(draft);
  const notes = await context.db.all("SELECT note FROM market_ratings WHERE listing_id = ? AND note <> '' ORDER BY rated_at DESC LIMIT 3", [row.id]);
  const sales = await context.db.get("SELECT COUNT(*) AS count FROM market_library WHERE listing_id = ? AND user_id <> ?", [row.id, row.owner_user_id]);
  return {
    id: row.id,
    name: draft.name ?? "",
    status: row.status,
    pendingUpdate: row.live !== null && row.status !== "live" && row.status !== "unlisted",
    liveVersion: row.live_version ? String(row.live_version) : null,
    category: draft.category ?? "",
    priceCents: draft.priceCents ?? 0,
    coverSrc: draft.thumbnail || cover?.poster || (cover?.type === "image" ? cover.data : "") || "",
    url: row.live ? webPage(context, "bots", row.id) : null,
    ready: problem === null,
    problem,
    submittedAt: row.submitted_at,
    reviewedAt: row.reviewed_at,
    updatedAt: row.updated_at,
    reviewNote: row.review_note ?? "",
    rating: { ...(await ratingsOf(context, row.id)), notes: notes.map((entry) => entry.note) },
    sales: { sales: Number(sales.count) },
  };
}

async function listings({ session }, context) {
  const rows = await context.db.all("SELECT * FROM market_listings WHERE owner_user_id = ? ORDER BY created_at, id", [session.user.id]);
  return { listings: await Promise.all(rows.map((row) => listingRecord(context, row))) };
}

async function listing({ session, params }, context) {
  const row = await ownListing(context, session, params.id);
  return { listing: { ...JSON.parse(row.draft), id: row.id, status: row.status, liveVersion: row.live_version ? String(row.live_version) : null } };
}

// A save changes the draft; with submit it goes to review, which it may only
// when nothing is missing. A live version stays on sale meanwhile.
async function save({ session, body }, context) {
  const id = text(body, "id", { optional: true, max: 100 });
  const changes = cleanListing(body);
  const now = context.now();
  const row = id ? await ownListing(context, session, id) : null;
  const draft = { ...(row ? JSON.parse(row.draft) : {}), ...changes };
  if ((draft.name ?? "").length < 2) refuse(400, "Give the bot a name first.");
  // A saved change that is not sent takes the listing out of review; the
  // live version, if any, stays on sale.
  let status = row?.status === "unlisted" || row?.status === "rejected" ? row.status : "draft";
  if (body.submit === true) {
    const missing = missingForReview(draft);
    if (missing) refuse(400, `${missing} before it can go to review.`);
    status = "review";
  }
  const submittedAt = body.submit === true ? now : row?.submitted_at ?? null;
  if (row)
    await context.db.run("UPDATE market_listings SET draft = ?, status = ?, updated_at = ?, submitted_at = ? WHERE id = ?", [
      JSON.stringify(draft), status, now, submittedAt, row.id,
    ]);
  else {
    const made = newId();
    await context.db.run(
      "INSERT INTO market_listings (id, owner_user_id, status, draft, created_at, updated_at, submitted_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      [made, session.user.id, status, JSON.stringify(draft), now, now, submittedAt],
    );
    return { id: made, status };
  }
  return { id: row.id, status };
}

async function preview({ session, params }, context) {
  const row = await ownListing(context, session, params.id);
  if (row.status !== "review") refuse(409, "only a listing in review has a preview");
  const url = webPage(context, "preview", row.id);
  if (!url) refuse(404, "this server has no marketplace web pages");
  return { url };
}

// A listing that buyers never had is deleted; one that was live is unlisted,
// so those who have it keep it.
async function remove({ session, params }, context) {
  const row = await ownListing(context, session, params.id);
  if (row.live === null) {
    await context.db.run("DELETE FROM market_listings WHERE id = ?", [row.id]);
    return { deleted: true };
  }
  await context.db.run("UPDATE market_listings SET status = 'unlisted', updated_at = ? WHERE id = ?", [context.now(), row.id]);
  return { deleted: false };
}

async function review({ session, params, body }, context) {
  const reviewers = context.config.marketReviewers ?? [];
  if (!reviewers.includes(session.user.email)) refuse(403, "only marketplace reviewers can do this");
  const decision = oneOf(body, "decision", ["approve", "reject"]);
  const note = text(body, "note", { optional: true, max: 2000, min: 0 }) ?? "";
  const row = await context.db.get("SELECT * FROM market_listings WHERE id = ?", [params.id]);
  if (!row || row.status !== "review") refuse(409, "this listing is not waiting for review");
  const now = context.now();
  if (decision === "reject") {
    await context.db.run("UPDATE market_listings SET status = 'rejected', review_note = ?, reviewed_at = ? WHERE id = ?", [note, now, row.id]);
    return { status: "rejected" };
  }
  const draft = JSON.parse(row.draft);
  const version = row.live_version + 1;
  const changelog = [{ version: String(version), date: now, note: draft.whatsNew ?? "" }, ...JSON.parse(row.changelog)];
  await context.db.run(
    "UPDATE market_listings SET status = 'live', live = ?, live_version = ?, changelog = ?, review_note = ?, reviewed_at = ? WHERE id = ?",
    [JSON.stringify(draft), version, JSON.stringify(changelog), note, now, row.id],
  );
  return { status: "live", version: String(version) };
}

export const market = {
  migrations: [...migrations, ...packMigrations],
  routes: [
    ...packRoutes,
    { method: "GET", path: "/v1/market/catalog", auth: "none", handler: catalog },
    { method: "GET", path: "/v1/market/terms", auth: "none", handler: terms },
    { method: "GET", path: "/v1/market/owned", auth: V, handler: owned },
    { method: "POST", path: "/v1/market/bots/:botId/package", auth: V, handler: fetchPackage },
    { method: "PUT", path: "/v1/market/bots/:botId/rating", auth: V, handler: rate },
    { method: "GET", path: "/v1/market/listings", auth: V, handler: listings },
    { method: "POST", path: "/v1/market/listings", auth: V, handler: save, limit: MAX_BODY },
    { method: "GET", path: "/v1/market/listings/:id", auth: V, handler: listing },
    { method: "DELETE", path: "/v1/market/listings/:id", auth: V, handler: remove },
    { method: "GET", path: "/v1/market/listings/:id/preview", auth: V, handler: preview },
    { method: "POST", path: "/v1/market/listings/:id/review", auth: V, handler: review },
  ],
};
