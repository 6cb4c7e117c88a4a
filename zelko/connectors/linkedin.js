// LinkedIn: the user's own public posts, fetched for us by the team server
// (signed in) and read into notes and memories. Our server keeps the user
// name, the counts and the cadence of automatic imports; connecting turns
// automatic imports on and disconnecting turns them off.
import { readSession } from "../account/session.js";
import { NotSignedIn, TeamServerError, sessionRequest } from "../account/team_client.js";
import { itemCount, itemReader, memoryCount } from "./items.js";
import { readNow, scanProgress, switchOff } from "./scans.js";
import { addStats, changeConnector, readConnector, setCadence } from "./state.js";

export const NAME = "linkedin";
const FOLDER = "LinkedIn";
const CADENCE_DAYS = 7;
const MAX_POSTS = 500;
const USERNAME = /^[\p{L}\p{N}_-]{3,100}$/u;

// The user name alone, from a name or a profile address (…/in/<name>/).
export function linkedinUsername(given) {
  if (typeof given !== "string") return null;
  let text = given.trim();
  const profile = /^(?:https?:\/\/)?(?:[\w-]+\.)?linkedin\.com\/in\/([^/?#\s]+)\/?(?:[?#].*)?$/i.exec(text);
  if (profile) {
    try {
      text = decodeURIComponent(profile[1]);
    } catch {
      return null;
    }
  }
  return USERNAME.test(text) ? text : null;
}

// What the card can say about a failed pull: a team server without LinkedIn
// reading (an older one has no such route at all) is not set up, which no
// retry mends.
export function importFailure(error) {
  if (error instanceof NotSignedIn) return { ok: false, error: "sign_in_required", signedIn: false };
  const status = error instanceof TeamServerError ? error.status : null;
  if (error instanceof TeamServerError && error.setup) return { ok: false, error: "not_set_up" };
  if (status === 503 || status === 404) return { ok: false, error: "not_set_up" };
  if (status === 403) return { ok: false, error: "other_member" };
  if (status === 429) return { ok: false, error: "rate_limited" };
  return { ok: false, error: "unreachable" };
}

function postTitle(text, postedAt) {
  const first = text.split("\n").find((line) => line.trim() !== "")?.trim() ?? "";
  const short = first.length > 60 ? `${first.slice(0, 60).replace(/\s+\S*$/, "")}…` : first;
  return short || `Post of ${String(postedAt ?? "").slice(0, 10)}`;
}

async function importPosts(context, { limit = null, progress = () => {} } = {}) {
  const { db } = context;
  const { settings } = readConnector(db, NAME);
  let answer;
  try {
    answer = await sessionRequest(context, "POST", "/v1/linkedin/posts", { body: { username: settings.username } });
  } catch (error) {
    return importFailure(error);
  }
  const posts = (Array.isArray(answer.posts) ? answer.posts : [])
    .filter((post) => typeof post?.id === "string" && typeof post.text === "string" && post.text.trim() !== "")
    .slice(0, Number.isInteger(limit) && limit >= 0 ? limit : MAX_POSTS);
  const reader = await itemReader(context, NAME, FOLDER);
  let memoriesInserted = 0;
  for (const [index, post] of posts.entries()) {
    progress(index, posts.length);
    const body = typeof post.url === "string" ? `${post.text.trim()}\n\n${post.url}` : post.text;
    const kept = await reader.keep({ key: post.id, title: postTitle(post.text, post.postedAt),
      date: typeof post.postedAt === "string" ? post.postedAt : null, body, source: `linkedin:${post.id}` });
    memoriesInserted += kept.memories ?? 0;
  }
  progress(posts.length, posts.length);
  addStats(db, NAME, { memoriesInserted });
  return { ok: true, read: posts.length, memoriesInserted, triage: {} };
}

async function importNow(params, context) {
  if (!readConnector(context.db, NAME).connected) return { ok: false, error: "not_connected" };
  const limit = Number.isInteger(params.limit) ? params.limit : null;
  return readNow(context, NAME, (progress) => importPosts(context, { limit, progress }));
}

export const routes = {
  async linkedin_status(_params, context) {
    const { db } = context;
    const state = readConnector(db, NAME);
    return {
      connected: state.connected,
      username: state.connected ? state.settings.username ?? null : null,
      ready: (await readSession(context)) !== null,
      processedCount: itemCount(db, NAME),
      memoryCount: memoryCount(db, NAME),
      lastSyncAt: state.lastSyncAt,
      stats: state.stats,
      ...scanProgress(context, NAME),
      cadenceDays: state.cadenceDays ?? CADENCE_DAYS,
      lastError: state.lastError,
    };
  },

  linkedin_connect(params, { db }) {
    if (params.username === null || params.username === undefined || params.username === "")
      return { ok: false, error: "username_required" };
    const username = linkedinUsername(params.username);
    if (!username) return { ok: false, error: "bad_username" };
    const { settings } = readConnector(db, NAME);
    changeConnector(db, NAME, { connected: true, auto: true, settings: { ...settings, username }, lastError: null });
    return { ok: true, username };
  },

  linkedin_disconnect: (_params, context) => switchOff(context, NAME),

  linkedin_import_now: importNow,

  linkedin_sync: importNow,

  linkedin_set_cadence(params, { db }) {
    return setCadence(db, NAME, params.days, CADENCE_DAYS);
  },
};

export const reader = { name: NAME, cadenceDays: CADENCE_DAYS, read: (context, progress) => importPosts(context, { progress }) };
