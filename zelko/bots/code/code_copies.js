// Code copies: a bot made from a git project works, per thread, on a branch
// and a working copy of its own (a git worktree under the data folder), so
// the user's checkout is never touched while it works. The user ships a copy
// by committing, merging into the base branch or pushing, or throws it away;
// throwing away commits found nowhere else needs the user's confirmation.
// Git reaches a copy only through the repository folder stored with it:
// the copy's own `.git` file is written by nothing but git, yet a bot could
// plant one, so it is never read to find the repository.
import fs from "node:fs";
import path from "node:path";
import { parsePatch } from "diff";
import { shownHunks } from "../files/file_changes.js";
import { openPullRequest } from "./forge.js";
import { git, gitOk, identityArgs } from "./git.js";
import { firstAskOfThread } from "../threads/messages.js";
import { threadOfRun } from "../engine/runs_store.js";
import { botsFolder, requireBot } from "../store.js";
import { threadTitle } from "../threads/title.js";

const SAFE_NAME = /^[A-Za-z0-9][A-Za-z0-9._-]*$/;
const making = new Map();

export function isGitProject(bot) {
  return Boolean(bot.project?.git);
}

export function homeOf(bot) {
  return bot.project?.home ?? bot.project?.path ?? bot.folder;
}

export async function currentBranch(home) {
  const head = await git(home, ["symbolic-ref", "--quiet", "--short", "HEAD"]);
  return head.code === 0 ? head.stdout.trim() : null;
}

function copyRow(db, botId, thread) {
  return db.prepare("SELECT * FROM bot_code_copies WHERE bot_id = ? AND thread = ?").get(botId, thread) ?? null;
}

// The folder under the project's repository where git keeps the copy's own
// state: the one whose `gitdir` file names the copy's folder.
async function worktreeGitDir(home, folder) {
  const common = (await gitOk(home, ["rev-parse", "--path-format=absolute", "--git-common-dir"])).trim();
  const worktrees = path.join(common, "worktrees");
  const wanted = path.join(folder, ".git");
  for (const name of fs.existsSync(worktrees) ? fs.readdirSync(worktrees) : []) {
    let named;
    try {
      named = fs.readFileSync(path.join(worktrees, name, "gitdir"), "utf8").trim();
    } catch {
      continue;
    }
    if (named === wanted) return path.join(worktrees, name);
  }
  throw new Error("copy_not_found");
}

// Where git finds the copy: its repository state and its work tree.
async function repoOf(db, bot, copy) {
  if (!copy.git_dir) {
    const gitDir = await worktreeGitDir(homeOf(bot), copy.folder);
    db.prepare("UPDATE bot_code_copies SET git_dir = ? WHERE bot_id = ? AND thread = ?").run(gitDir, copy.bot_id, copy.thread);
    copy.git_dir = gitDir;
  }
  return { gitDir: copy.git_dir, workTree: copy.folder };
}

function baseOf(bot) {
  return bot.project?.default_branch || "main";
}

// The thread's copy, made on first use from the project's base branch.
export function ensureCopy({ db, dataDir }, bot, thread) {
  const key = `${bot.id}\0${thread}`;
  if (!making.has(key)) {
    making.set(key, makeCopy(db, dataDir, bot, thread).finally(() => making.delete(key)));
  }
  return making.get(key);
}

async function makeCopy(db, dataDir, bot, thread) {
  const found = copyRow(db, bot.id, thread);
  if (found && fs.existsSync(found.folder)) return found;
  if (!SAFE_NAME.test(thread) || !SAFE_NAME.test(bot.id)) throw new Error("copy_not_found");
  const home = homeOf(bot);
  const base = baseOf(bot);
  const branch = `tavro/${thread}`;
  const folder = path.join(botsFolder(dataDir), ".copies", bot.id, thread);
  if ((await git(home, ["rev-parse", "--verify", "--quiet", `refs/heads/${base}`])).code !== 0)
    throw new Error(`There is no local ${base} branch.`);
  fs.mkdirSync(path.dirname(folder), { recursive: true });
  const exists = (await git(home, ["rev-parse", "--verify", "--quiet", `refs/heads/${branch}`])).code === 0;
  await gitOk(home, ["worktree", "add", ...(exists ? [] : ["-b", branch]), "--", folder, exists ? branch : base]);
  const gitDir = await worktreeGitDir(home, folder);
  db.prepare(
    "INSERT OR REPLACE INTO bot_code_copies (bot_id, thread, folder, branch, base, created_at, git_dir) " +
      "VALUES (?, ?, ?, ?, ?, ?, ?)",
  ).run(bot.id, thread, folder, branch, base, Date.now(), gitDir);
  return copyRow(db, bot.id, thread);
}

async function requireCopy(db, params) {
  const bot = requireBot(db, params.id);
  const thread = threadOfRun(db, bot.id, String(params.thread ?? "")) ?? String(params.thread ?? "");
  const copy = copyRow(db, bot.id, thread);
  if (!copy || !fs.existsSync(copy.folder)) throw new Error("copy_not_found");
  return { bot, copy, repo: await repoOf(db, bot, copy), home: homeOf(bot) };
}

function stripPrefix(name) {
  return name?.replace(/^[ab]\//, "") ?? "";
}

// The copy's changes against where it left its base: commits and work not
// yet committed alike, new files included.
async function changesOf(copy, repo, { withHunks }) {
  await gitOk(repo, ["add", "-A"]);
  const since = (await gitOk(repo, ["merge-base", copy.base, "HEAD"])).trim();
  const numstat = await gitOk(repo, ["diff", "--cached", "--numstat", "--no-renames", since]);
  const other = [];
  const counts = new Map();
  for (const line of numstat.split("\n").filter(Boolean)) {
    const [added, removed, file] = line.split("\t");
    if (added === "-") other.push({ path: file, why: "binary" });
    else counts.set(file, { added: Number(added), removed: Number(removed) });
  }
  const files = [];
  const patch = await gitOk(repo, ["diff", "--cached", "--no-color", "--no-ext-diff", "--no-renames", "-U3", since]);
  for (const entry of parsePatch(patch)) {
    const created = entry.oldFileName === "/dev/null";
    const deleted = entry.newFileName === "/dev/null";
    const file = stripPrefix(deleted ? entry.oldFileName : entry.newFileName);
    if (!counts.has(file)) continue;
    const record = {
      path: file,
      op: created ? "created" : deleted ? "deleted" : "modified",
      ...counts.get(file),
      state: "ok",
      undone: false,
    };
    if (withHunks) {
      const { hunks, truncated } = shownHunks(entry.hunks);
      Object.assign(record, { hunks, truncated });
    }
    files.push(record);
  }
  return { files, other };
}

async function count(cwd, args) {
  return Number((await gitOk(cwd, ["rev-list", "--count", ...args])).trim()) || 0;
}

async function isDirty(cwd) {
  return (await gitOk(cwd, ["status", "--porcelain"])).trim() !== "";
}

async function remoteOf(home) {
  return (await gitOk(home, ["remote"])).split("\n").find(Boolean) ?? null;
}

function suggestion(db, bot, thread) {
  const ask = firstAskOfThread(db, bot.id, thread);
  return ask ? threadTitle(ask) : "Changes from the bot";
}

// One copy as the ship data shows it.
export async function copySummary(db, bot, copy) {
  const repo = await repoOf(db, bot, copy);
  const { files, other } = await changesOf(copy, repo, { withHunks: false });
  return {
    run_id: copy.thread,
    branch: copy.branch,
    base: copy.base,
    files,
    other,
    ahead: await count(repo, [`${copy.base}..HEAD`]),
    added: files.reduce((sum, file) => sum + file.added, 0),
    removed: files.reduce((sum, file) => sum + file.removed, 0),
    dirty: await isDirty(repo),
    remote: (await remoteOf(homeOf(bot))) !== null,
    suggest: suggestion(db, bot, copy.thread),
  };
}

export async function copiesWithWork(db, bot) {
  if (!isGitProject(bot)) return [];
  const rows = db.prepare("SELECT * FROM bot_code_copies WHERE bot_id = ? ORDER BY created_at").all(bot.id);
  const summaries = [];
  for (const copy of rows.filter((row) => fs.existsSync(row.folder))) {
    const summary = await copySummary(db, bot, copy);
    if (summary.files.length || summary.other.length || summary.ahead > 0) summaries.push(summary);
  }
  return summaries;
}

export function copyFolders(db, botId) {
  return db.prepare("SELECT folder FROM bot_code_copies WHERE bot_id = ?").pluck().all(botId);
}

function messageOf(params, db, bot, copy) {
  const given = typeof params.message === "string" ? params.message.trim().slice(0, 300) : "";
  return given || suggestion(db, bot, copy.thread);
}

// Commits what the copy holds; null when everything was committed already.
async function commitAll(db, bot, copy, repo, params) {
  await gitOk(repo, ["add", "-A"]);
  if ((await git(repo, ["diff", "--cached", "--quiet"])).code === 0) return null;
  const who = await identityArgs(repo, bot.name);
  await gitOk(repo, [...who, "commit", "--no-verify", "-q", "-m", messageOf(params, db, bot, copy)]);
  return (await gitOk(repo, ["rev-parse", "--short", "HEAD"])).trim();
}

export async function bots_code_changes(params, { db }) {
  const { copy, repo } = await requireCopy(db, params);
  return { ...(await changesOf(copy, repo, { withHunks: true })), shared: false };
}

export async function bots_code_commit(params, { db }) {
  const { bot, copy, repo } = await requireCopy(db, params);
  const sha = await commitAll(db, bot, copy, repo, params);
  return sha ? { ok: true, sha } : { ok: true, sha: null, already: true };
}

// merge-tree's answer: the tree, then the conflicted paths up to a blank line.
function conflictFiles(stdout) {
  const lines = stdout.split("\n").slice(1);
  const end = lines.indexOf("");
  return [...new Set(lines.slice(0, end < 0 ? lines.length : end))];
}

// Merges the copy's branch into the base branch. The merge is tried first
// without touching any working folder; the user's checkout is changed only
// when it has the base branch out and nothing uncommitted.
export async function bots_code_merge(params, { db }) {
  const { bot, copy, repo, home } = await requireCopy(db, params);
  const base = copy.base;
  const baseRef = await git(home, ["rev-parse", "--verify", "--quiet", `refs/heads/${base}`]);
  if (baseRef.code !== 0) return { ok: false, error: "no_base", base, detail: `There is no local ${base} branch.` };
  await commitAll(db, bot, copy, repo, params);
  if ((await count(repo, [`${base}..HEAD`])) === 0) return { ok: false, error: "nothing_to_ship", base };
  const tried = await git(home, ["merge-tree", "--write-tree", "--name-only", base, copy.branch]);
  if (tried.code === 1) return { ok: false, error: "conflict", base, files: conflictFiles(tried.stdout) };
  if (tried.code !== 0) return { ok: false, error: "merge_failed", base, detail: tried.stderr.trim() };
  const message = `Merge ${copy.branch} into ${base}`;
  const who = await identityArgs(home, bot.name);
  if ((await currentBranch(home)) === base) {
    if (await isDirty(home)) return { ok: false, error: "home_dirty", base };
    await gitOk(home, [...who, "merge", "--no-ff", "--no-verify", "-q", "-m", message, copy.branch]);
  } else {
    const tree = tried.stdout.split("\n")[0].trim();
    const old = baseRef.stdout.trim();
    const commit = (
      await gitOk(home, [...who, "commit-tree", tree, "-p", old, "-p", copy.branch, "-m", message])
    ).trim();
    await gitOk(home, ["update-ref", "-m", message, `refs/heads/${base}`, commit, old]);
  }
  return { ok: true, merged: base, sha: (await gitOk(home, ["rev-parse", "--short", base])).trim() };
}

export async function bots_code_pr(params, context) {
  const { db } = context;
  const { bot, copy, repo, home } = await requireCopy(db, params);
  const remote = await remoteOf(home);
  if (!remote) return { ok: false, error: "no_remote" };
  await commitAll(db, bot, copy, repo, params);
  if ((await count(repo, [`${copy.base}..HEAD`])) === 0) return { ok: false, error: "nothing_to_ship" };
  const pushed = await git(repo, ["push", "--porcelain", "-u", remote, `${copy.branch}:${copy.branch}`]);
  if (pushed.code !== 0) return { ok: false, error: "push_failed", detail: pushed.stderr.trim() };
  const remoteUrl = (await git(home, ["remote", "get-url", remote])).stdout?.trim() ?? "";
  const title = typeof params.message === "string" && params.message.trim() ? params.message.trim() : suggestion(db, bot, copy.thread);
  const opened = await openPullRequest(context, {
    remoteUrl,
    branch: copy.branch,
    base: copy.base,
    title,
    body: `Made by ${bot.name} in Tavro.`,
  });
  return { ok: true, pushed: copy.branch, ...opened };
}

// Throws the copy away: its folder and its branch. Commits that are on no
// other branch and no remote are lost with it, so they need `confirm`.
export async function bots_code_undo(params, { db }) {
  const { copy, repo, home } = await requireCopy(db, params);
  const unshipped = await count(repo, ["HEAD", "--not", `refs/heads/${copy.base}`, "--remotes"]);
  if (unshipped > 0 && params.confirm !== true) return { ok: false, needs_confirm: true, commits: unshipped };
  await gitOk(home, ["worktree", "remove", "--force", copy.folder]);
  await git(home, ["branch", "-D", copy.branch]);
  db.prepare("DELETE FROM bot_code_copies WHERE bot_id = ? AND thread = ?").run(copy.bot_id, copy.thread);
  return { ok: true, discarded: true };
}

export async function bots_code_pending(params, { db }) {
  return { copies: await copiesWithWork(db, requireBot(db, params.id)) };
}
