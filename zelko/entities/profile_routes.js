// What the engine holds about the user: its short list of defining facts
// (memories in the user's own words, which the user can reword or drop from
// the list), the user profile, and the brain pages.
import { confirmedFacts } from "./about_me.js";
import { listBrainPages, readBrainPage } from "./brain_pages.js";

const ABOUT_YOU_LIMIT = 12;
// Memories that speak of the user in the first person.
const FIRST_PERSON = /^(?:i|i'm|i've|my|me)\b|\b(?:i am|i work|i live|i prefer|my name)\b/i;

export const EMPTY_PROFILE = {
  name: "", headline: "", ownCompanies: [], ownProducts: [], employers: [], usesTools: [], summary: "", source: "",
  updatedAt: 0,
};
const TEXTS = ["name", "headline", "summary", "source"];
const LISTS = ["ownCompanies", "ownProducts", "employers", "usesTools"];

function aboutYouList(_params, { db, dataDir }) {
  const rows = db.prepare(
    `SELECT m.id, coalesce(f.fact, m.text) AS fact, m.kind, m.importance FROM memories m
     LEFT JOIN about_you_facts f ON f.memory_id = m.id
     WHERE m.status = 'active' AND coalesce(f.removed, 0) = 0
     ORDER BY f.fact IS NOT NULL DESC, coalesce(m.importance, 0) DESC, m.id`,
  ).all();
  const facts = rows.filter((r) => FIRST_PERSON.test(r.fact)).slice(0, ABOUT_YOU_LIMIT)
    .map((r) => ({ id: r.id, fact: r.fact, kind: r.kind }));
  // What the user confirmed about themselves, beside what the memory found.
  return { facts, confirmed: confirmedFacts(dataDir) };
}

function knownMemory(db, id) {
  return Number.isInteger(id) && db.prepare("SELECT 1 FROM memories WHERE id = ?").get(id) !== undefined;
}

function aboutYouEdit(params, { db }) {
  const fact = typeof params?.fact === "string" ? params.fact.trim() : "";
  if (!knownMemory(db, params?.id)) return { ok: false, error: "That fact is gone." };
  if (fact === "") return { ok: false, error: "Write the fact first." };
  db.prepare(
    `INSERT INTO about_you_facts (memory_id, fact, removed) VALUES (?, ?, 0)
     ON CONFLICT(memory_id) DO UPDATE SET fact = excluded.fact, removed = 0`,
  ).run(params.id, fact);
  return { ok: true, id: params.id, fact };
}

function aboutYouRemove(params, { db }) {
  if (!knownMemory(db, params?.id)) return { ok: false, error: "That fact is gone." };
  db.prepare(
    "INSERT INTO about_you_facts (memory_id, removed) VALUES (?, 1) ON CONFLICT(memory_id) DO UPDATE SET removed = 1",
  ).run(params.id);
  return { ok: true, id: params.id };
}

export function storedProfile(db) {
  const text = db.prepare("SELECT profile FROM user_profile WHERE id = 1").pluck().get();
  return text ? { ...EMPTY_PROFILE, ...JSON.parse(text) } : { ...EMPTY_PROFILE };
}

// Only the profile's own members are kept, texts as texts and lists as lists
// of texts; anything else is refused rather than stored half.
function profileFrom(value) {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const profile = {};
  for (const key of TEXTS) {
    if (value[key] === undefined || value[key] === null) continue;
    if (typeof value[key] !== "string") return null;
    profile[key] = value[key].trim();
  }
  for (const key of LISTS) {
    if (value[key] === undefined || value[key] === null) continue;
    if (!Array.isArray(value[key]) || value[key].some((v) => typeof v !== "string")) return null;
    profile[key] = value[key].map((v) => v.trim()).filter((v) => v !== "");
  }
  return profile;
}

function profileSet(params, { db }) {
  const given = profileFrom(params?.profile);
  if (!given) throw new Error("a profile is an object of texts and lists of texts");
  const profile = { ...storedProfile(db), ...given, updatedAt: Date.now() };
  db.prepare("INSERT OR REPLACE INTO user_profile (id, profile) VALUES (1, ?)").run(JSON.stringify(profile));
  return profile;
}

// This build has no LinkedIn reader: the research says so in its own code.
function buildFromLinkedin(_params, { db }) {
  return { ok: false, error: "unconfigured", profile: storedProfile(db), postsRead: 0, rolesFound: 0, hasAbout: false, skillsCount: 0 };
}

export const routes = {
  about_you_list: aboutYouList,
  about_you_edit: aboutYouEdit,
  about_you_remove: aboutYouRemove,
  user_profile_get: (_params, { db }) => storedProfile(db),
  user_profile_set: profileSet,
  user_profile_build_from_linkedin: buildFromLinkedin,
  brain_pages_list: (_params, context) => listBrainPages(context),
  brain_page_read: (params, context) => readBrainPage(params?.relPath, context),
};
