import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { botsFixture, follow, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";
import { memoryKeyring } from "../../models/fakes.js";

const ME = ["-c", "user.name=Me", "-c", "user.email=me@example.com"];

function gitIn(folder, ...args) {
  return execFileSync("git", [...ME, ...args], { cwd: folder, encoding: "utf8" }).trim();
}

// The user's checkout of a small project, on main with one commit, and a
// bot made from it whose first thread has changed app.js and added new.txt.
async function projectThread(t) {
  const model = await startStreamModel([
    {
      tools: [
        { name: "edit_file", arguments: { path: "app.js", find: "one", replace: "two" } },
        { name: "write_file", arguments: { path: "new.txt", content: "new\n" } },
      ],
    },
    { text: ["Done."] },
  ]);
  t.after(model.close);
  const fixture = botsFixture(t);
  const saved = process.env.HOME;
  process.env.HOME = fixture.home;
  t.after(() => (process.env.HOME = saved));
  fixture.useModel(openaiModel(model.url));
  const home = path.join(fixture.home, "code", "site");
  fs.mkdirSync(home, { recursive: true });
  gitIn(home, "init", "-q", "-b", "main");
  fs.writeFileSync(path.join(home, "app.js"), "one\n");
  gitIn(home, "add", "-A");
  gitIn(home, "commit", "-q", "-m", "Start");
  const created = await fixture.call("bots_create_project", { path: home });
  assert.deepEqual(created.project, { path: home, home, git: true, default_branch: "main" });
  const sent = await fixture.call("bots_send", { id: created.id, text: "Bump the app", skip_approvals: true });
  await follow(fixture.call, sent.run.id);
  const thread = { id: created.id, thread: sent.run.id };
  const untouched = () => {
    assert.equal(fs.readFileSync(path.join(home, "app.js"), "utf8"), "one\n");
    assert.equal(fs.existsSync(path.join(home, "new.txt")), false);
    assert.equal(gitIn(home, "status", "--porcelain"), "");
    assert.equal(gitIn(home, "symbolic-ref", "--short", "HEAD"), "main");
  };
  return { ...fixture, home, botId: created.id, runId: sent.run.id, thread, untouched };
}

test("a code thread works on its own branch; commit, merge, and undo asks before throwing commits away", async (t) => {
  const { call, home, botId, runId, thread, untouched } = await projectThread(t);
  untouched();
  const branch = `tavro/${runId}`;
  assert.match(gitIn(home, "branch", "--list", branch), new RegExp(branch));

  const { code, files } = await call("bots_ship", { id: botId });
  assert.deepEqual(files, [], "a code copy's edits ship as code, not as folder edits");
  assert.deepEqual(
    code.map((c) => [c.run_id, c.branch, c.base, c.ahead, c.dirty, c.remote, c.suggest]),
    [[runId, branch, "main", 0, true, false, "Bump the app"]],
  );
  assert.deepEqual(
    code[0].files.map((f) => [f.path, f.op, f.added, f.removed]),
    [
      ["app.js", "modified", 1, 1],
      ["new.txt", "created", 1, 0],
    ],
  );
  const changes = await call("bots_code_changes", thread);
  assert.deepEqual(changes.files[0].hunks[0].lines, [
    { t: "-", s: "one" },
    { t: "+", s: "two" },
  ]);

  // The message reaches git as one argument, never through a shell.
  const message = "Bump $(touch pwned); `touch pwned`";
  const committed = await call("bots_code_commit", { ...thread, message });
  assert.equal(committed.ok, true);
  assert.match(committed.sha, /^[0-9a-f]{7,}$/);
  assert.equal(gitIn(home, "log", "-1", "--format=%s", branch), message);
  assert.equal(fs.existsSync(path.join(home, "pwned")), false);
  assert.deepEqual(await call("bots_code_commit", thread), { ok: true, sha: null, already: true });
  untouched();

  assert.deepEqual(await call("bots_code_undo", thread), { ok: false, needs_confirm: true, commits: 1 });
  assert.equal(gitIn(home, "rev-list", "--count", branch), "2", "nothing is thrown away before the OK");
  assert.deepEqual(await call("bots_code_pr", thread), { ok: false, error: "no_remote" });

  const merged = await call("bots_code_merge", thread);
  assert.deepEqual([merged.ok, merged.merged], [true, "main"]);
  assert.equal(fs.readFileSync(path.join(home, "app.js"), "utf8"), "two\n");
  assert.equal(gitIn(home, "status", "--porcelain"), "");
  assert.equal(gitIn(home, "log", "-1", "--format=%s", "main"), `Merge ${branch} into main`);
  assert.deepEqual(await call("bots_code_merge", thread), { ok: false, error: "nothing_to_ship", base: "main" });

  // Merged commits are not lost, so throwing the copy away needs no OK now.
  assert.deepEqual(await call("bots_code_undo", thread), { ok: true, discarded: true });
  assert.equal(gitIn(home, "branch", "--list", branch), "");
  await assert.rejects(call("bots_code_changes", thread), { message: "copy_not_found" });
});

test("merging leaves the user's folder alone when it has changes, and refuses a conflict", async (t) => {
  const { call, home, thread } = await projectThread(t);
  fs.writeFileSync(path.join(home, "app.js"), "mine\n");
  const dirty = await call("bots_code_merge", { ...thread, message: "Bump" });
  assert.deepEqual(dirty, { ok: false, error: "home_dirty", base: "main" });
  assert.equal(fs.readFileSync(path.join(home, "app.js"), "utf8"), "mine\n");

  gitIn(home, "commit", "-q", "-am", "My own change");
  const before = gitIn(home, "rev-parse", "main");
  assert.deepEqual(await call("bots_code_merge", thread), {
    ok: false,
    error: "conflict",
    base: "main",
    files: ["app.js"],
  });
  assert.equal(gitIn(home, "rev-parse", "main"), before);
  assert.equal(gitIn(home, "status", "--porcelain"), "");
});

test("with another branch out, a merge moves main without touching the user's files", async (t) => {
  const { call, home, thread } = await projectThread(t);
  gitIn(home, "checkout", "-q", "-b", "mine");
  const merged = await call("bots_code_merge", { ...thread, message: "Bump" });
  assert.equal(merged.ok, true);
  assert.equal(gitIn(home, "symbolic-ref", "--short", "HEAD"), "mine");
  assert.equal(fs.readFileSync(path.join(home, "app.js"), "utf8"), "one\n");
  assert.equal(gitIn(home, "status", "--porcelain"), "");
  assert.equal(gitIn(home, "show", "main:app.js"), "two");
  await assert.rejects(call("bots_code_commit", { ...thread, thread: "run_gone" }), { message: "copy_not_found" });
});

test("pushing the copy's branch to the project's remote, after which throwing the copy away needs no OK", async (t) => {
  const { call, home, thread, runId } = await projectThread(t);
  const remote = path.join(path.dirname(home), "remote.git");
  execFileSync("git", ["init", "-q", "--bare", remote]);
  gitIn(home, "remote", "add", "origin", remote);

  const pushed = await call("bots_code_pr", { ...thread, message: "Bump" });
  assert.deepEqual(pushed, {
    ok: true, pushed: `tavro/${runId}`, pr: false, url: null,
    detail: "Tavro opens pull requests on GitHub only. Open this one on your forge's site.",
  });
  assert.equal(execFileSync("git", ["--git-dir", remote, "show", `tavro/${runId}:app.js`], { encoding: "utf8" }), "two\n");
  assert.equal(gitIn(home, "rev-list", "--count", "main"), "1", "pushing leaves main alone");
  assert.deepEqual(await call("bots_code_undo", thread), { ok: true, discarded: true });
});

// A stand-in for GitHub's pulls API: it opens one pull request per branch and
// answers 422 for a second, as GitHub does.
async function fakeGithub(t) {
  const requests = [];
  const open = new Map();
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      requests.push({ method: req.method, url: req.url, auth: req.headers.authorization, body: body ? JSON.parse(body) : null });
      const reply = (status, answer) => res.writeHead(status, { "Content-Type": "application/json" }).end(JSON.stringify(answer));
      if (req.headers.authorization !== "Bearer ghp_test_token") return reply(401, { message: "Bad credentials" });
      if (req.method === "POST" && req.url === "/repos/me/site/pulls") {
        const { head, base } = JSON.parse(body);
        if (open.has(head)) return reply(422, { message: "Validation Failed", errors: [{ message: `A pull request already exists for me:${head}.` }] });
        open.set(head, `https://github.com/me/site/pull/${open.size + 1}`);
        return reply(201, { html_url: open.get(head), base: { ref: base } });
      }
      if (req.method === "GET" && req.url.startsWith("/repos/me/site/pulls?")) {
        const head = new URL(req.url, "http://x").searchParams.get("head").split(":")[1];
        return reply(200, open.has(head) ? [{ html_url: open.get(head) }] : []);
      }
      return reply(404, { message: "Not Found" });
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { url: `http://127.0.0.1:${server.address().port}`, requests };
}

test("a GitHub remote gets its pull request through the API with the saved token, else GitHub's own page", async (t) => {
  const { call, home, thread, runId, context } = await projectThread(t);
  const remote = path.join(path.dirname(home), "remote.git");
  execFileSync("git", ["init", "-q", "--bare", remote]);
  gitIn(home, "remote", "add", "origin", "git@github.com:me/site.git");
  gitIn(home, "remote", "set-url", "--push", "origin", remote);
  const forge = await fakeGithub(t);
  const keyring = memoryKeyring();
  Object.assign(context, { keyring, githubApi: forge.url });
  const branch = `tavro/${runId}`;

  const withoutToken = await call("bots_code_pr", { ...thread, message: "Bump the app" });
  assert.deepEqual([withoutToken.pr, withoutToken.url], [false, `https://github.com/me/site/compare/main...${encodeURIComponent(branch)}?expand=1`]);
  assert.equal(forge.requests.length, 0);

  await keyring.set("github", "ghp_test_token");
  const opened = await call("bots_code_pr", { ...thread, message: "Bump the app" });
  assert.deepEqual([opened.ok, opened.pushed, opened.pr, opened.url], [true, branch, true, "https://github.com/me/site/pull/1"]);
  const { title, head, base, body } = forge.requests[0].body;
  assert.deepEqual([title, head, base], ["Bump the app", branch, "main"]);
  assert.match(body, /^Made by .+ in Tavro\.$/);
  const again = await call("bots_code_pr", { ...thread });
  assert.deepEqual([again.pr, again.url, again.detail], [true, "https://github.com/me/site/pull/1", "That pull request was open already."]);

  await keyring.set("github", "ghp_wrong");
  const refused = await call("bots_code_pr", { ...thread });
  assert.deepEqual([refused.pr, refused.detail], [false, "GitHub did not open the pull request (GitHub did not take the saved token)."]);
  assert.ok(forge.requests.every((r) => !JSON.stringify(r.body ?? {}).includes("ghp_")), "the token travels only in the header");
});
