// Content sets: social-media posts a bot drafted, numbered, with their
// platforms, schedule and media, and quick checks that ask the user whether
// a claim in a post is true. They wait in Ready to ship and on the approvals
// screen for the user's decision on each post, batch or set; nothing is
// posted anywhere by deciding: a decision is the user's record.
import { randomBytes } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { parsed } from "../json.js";
import { findBot } from "../store.js";

const MAX_POSTS = 30;
const MAX_CHECKS = 10;
const MAX_TEXT = 4000;
const DONE_KEPT_MS = 7 * 24 * 60 * 60 * 1000;
const DECIDED = { approve: "approved", hold: "held" };

const newId = (prefix) => `${prefix}_${randomBytes(6).toString("hex")}`;
const text = (value, max = MAX_TEXT) => (typeof value === "string" ? value.trim().slice(0, max) : "");
const texts = (value, max) => (Array.isArray(value) ? value.map((v) => text(v, max)).filter(Boolean) : []);

// A media path names a file of the run's folder; one that leads outside is dropped.
function mediaOf(list, folder) {
  return texts(list, 500)
    .map((given) => {
      const full = path.resolve(folder, given);
      if (!folder || (full !== folder && !full.startsWith(folder + path.sep))) return null;
      return { path: full, label: path.basename(given), exists: fs.existsSync(full) };
    })
    .filter(Boolean);
}

// Makes the set a bot's draft_posts call describes; answers it.
export function draftContentSet(db, { bot, run, folder }, args) {
  const posts = (Array.isArray(args.posts) ? args.posts : []).slice(0, MAX_POSTS).filter((p) => p && typeof p === "object");
  if (posts.length === 0) throw new Error("A content set needs at least one post.");
  const setId = newId("cs");
  const batches = [...new Set(posts.map((p) => text(p.batch, 40)).filter(Boolean))].map((id) => ({ id, name: `Batch ${id}`, note: "" }));
  db.transaction(() => {
    db.prepare("INSERT INTO bot_content_sets (id, bot_id, run_id, name, batches, created_at) VALUES (?, ?, ?, ?, ?, ?)").run(
      setId, bot.id, run?.id ?? null, text(args.name, 120) || "Posts", JSON.stringify(batches), Date.now(),
    );
    const put = db.prepare(
      "INSERT INTO bot_content_posts (id, set_id, number, platforms, title, note, copy, media, batch, scheduled_at, schedule_label) " +
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
    );
    posts.forEach((post, i) => {
      const copy = Array.isArray(post.copy) ? texts(post.copy) : texts([post.text]);
      const when = text(post.when, 60);
      const date = when && !Number.isNaN(Date.parse(when)) ? new Date(when).toISOString() : null;
      put.run(
        newId("cp"), setId, i + 1, JSON.stringify(texts(post.platforms, 40)), text(post.title, 200) || null, text(post.note, 500) || null,
        JSON.stringify(copy), JSON.stringify(mediaOf(post.media, folder)), text(post.batch, 40) || null, date, date ? null : when || null,
      );
    });
    const check = db.prepare("INSERT INTO bot_content_checks (id, set_id, letter, question, posts, claim) VALUES (?, ?, ?, ?, ?, ?)");
    (Array.isArray(args.checks) ? args.checks : []).slice(0, MAX_CHECKS).forEach((c, i) => {
      const question = text(c?.question, 500);
      if (!question) return;
      const numbers = (Array.isArray(c.posts) ? c.posts : []).filter((n) => Number.isInteger(n) && n >= 1 && n <= posts.length);
      check.run(newId("cq"), setId, String.fromCharCode(65 + i), question, JSON.stringify(numbers), text(c.claim, 300) || null);
    });
  })();
  return contentSet(db, setId);
}

function postRecord(row) {
  return {
    id: row.id,
    number: row.number,
    platforms: parsed(row.platforms, []),
    status: row.status,
    edited: row.edited === 1,
    title: row.title ?? "",
    note: row.note ?? "",
    copy: parsed(row.copy, []),
    media: parsed(row.media, []),
    batch: row.batch,
    scheduled_at: row.scheduled_at,
    schedule_label: row.schedule_label,
  };
}

function checkRecord(row) {
  return {
    id: row.id,
    letter: row.letter,
    question: row.question,
    posts: parsed(row.posts, []),
    claim: row.claim ?? "",
    status: row.status,
    ...(row.answer ? { answer: parsed(row.answer, null) } : {}),
  };
}

export function contentSet(db, setId) {
  const row = db.prepare("SELECT * FROM bot_content_sets WHERE id = ?").get(setId);
  if (!row) return null;
  const bot = findBot(db, row.bot_id);
  const posts = db.prepare("SELECT * FROM bot_content_posts WHERE set_id = ? ORDER BY number").all(setId).map(postRecord);
  const checks = db.prepare("SELECT * FROM bot_content_checks WHERE set_id = ? ORDER BY letter").all(setId).map(checkRecord);
  return {
    id: row.id,
    name: row.name,
    bot: { id: row.bot_id, name: bot?.name ?? "" },
    run_id: row.run_id,
    created_at: row.created_at,
    batches: parsed(row.batches, []),
    posts,
    checks,
    waiting: posts.filter((p) => p.status === "pending").length,
  };
}

// The sets of the approvals screen: those waiting, and those decided lately.
export function reviewSets(db, now = Date.now()) {
  return db
    .prepare("SELECT id FROM bot_content_sets WHERE created_at >= ? OR id IN (SELECT set_id FROM bot_content_posts WHERE status = 'pending') ORDER BY created_at DESC")
    .pluck()
    .all(now - DONE_KEPT_MS)
    .map((id) => contentSet(db, id));
}

// A bot's sets with posts still waiting, as Ready to ship lists them.
export function shipContent(db, botId) {
  return db
    .prepare("SELECT id FROM bot_content_sets WHERE bot_id = ? ORDER BY created_at")
    .pluck()
    .all(botId)
    .map((id) => contentSet(db, id))
    .filter((set) => set.waiting > 0)
    .map((set) => ({
      set_id: set.id,
      set_name: set.name,
      run_id: set.run_id,
      posts: set.posts
        .filter((p) => p.status === "pending")
        .map(({ id, number, platforms, copy, title, scheduled_at, schedule_label }) => ({ id, number, platforms, copy, title, when: schedule_label ?? scheduled_at ?? null })),
      checks: set.checks.filter((c) => c.status === "pending"),
    }));
}

function decidePosts(db, where, args, status) {
  return db.prepare(`UPDATE bot_content_posts SET status = ? WHERE status = 'pending' AND ${where}`).run(status, ...args).changes;
}

export function bots_content_decide(params, { db }) {
  const { action } = params;
  if (params.set_id !== undefined) {
    if (!DECIDED[action]) throw new Error("unknown_action");
    if (!db.prepare("SELECT 1 FROM bot_content_sets WHERE id = ?").get(params.set_id)) throw new Error("not_found");
    const batch = typeof params.batch === "string" ? params.batch : null;
    const changed = batch
      ? decidePosts(db, "set_id = ? AND batch = ?", [params.set_id, batch], DECIDED[action])
      : decidePosts(db, "set_id = ?", [params.set_id], DECIDED[action]);
    if (changed === 0) throw new Error("not_found");
    return { ok: true, changed };
  }
  const post = db.prepare("SELECT * FROM bot_content_posts WHERE id = ?").get(String(params.id));
  if (post) {
    if (action === "undo") db.prepare("UPDATE bot_content_posts SET status = 'pending' WHERE id = ?").run(post.id);
    else if (DECIDED[action]) {
      if (decidePosts(db, "id = ?", [post.id], DECIDED[action]) === 0) throw new Error("already_decided");
    } else if (action === "save_copy") {
      const copy = texts(params.copy);
      if (copy.length === 0) throw new Error("A post needs its text.");
      db.prepare("UPDATE bot_content_posts SET copy = ?, edited = 1, status = ? WHERE id = ?").run(
        JSON.stringify(copy), params.approve === true ? "approved" : post.status, post.id,
      );
    } else throw new Error("unknown_action");
    return { ok: true, changed: 1 };
  }
  const check = db.prepare("SELECT * FROM bot_content_checks WHERE id = ?").get(String(params.id));
  if (!check) throw new Error("not_found");
  if (action === "undo") db.prepare("UPDATE bot_content_checks SET status = 'pending', answer = NULL WHERE id = ?").run(check.id);
  else if (action === "answer") {
    const verdict = params.verdict;
    if (!["true", "cut", "answer"].includes(verdict)) throw new Error("unknown_verdict");
    const answer = { verdict, ...(verdict === "answer" ? { text: text(params.text) } : {}) };
    if (verdict === "answer" && !answer.text) throw new Error("An answer needs its text.");
    db.prepare("UPDATE bot_content_checks SET status = 'answered', answer = ? WHERE id = ?").run(JSON.stringify(answer), check.id);
  } else throw new Error("unknown_action");
  return { ok: true, changed: 1 };
}
