import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { accountsByProvider, routes } from "../../../bots/models/ai_accounts.js";
import { modelsContext } from "../../models/fakes.js";
import { post, startServer, checkedRoutes } from "../../helpers.js";

const checked = checkedRoutes(routes);
const call = (name, params, context) => checked[name](params, context);

// A computer with Claude Code and Codex installed, no terminal to open, and
// a log that keeps what is written to it.
function computer(t, { programs = ["claude", "codex"], terminal = false } = {}) {
  const logged = [];
  const opened = [];
  const context = modelsContext(t, {
    log: (line) => logged.push(line),
    programs: { find: (name) => (programs.includes(name) ? `/usr/bin/${name}` : null), running: () => false, start: () => {} },
    openTerminal: (_context, command) => (terminal ? opened.push(command) > 0 : false),
  });
  return { context, logged, opened };
}

const claudeAccounts = async (context) => (await call("bots_accounts", {}, context)).providers.find((p) => p.provider === "claude_code").accounts;

test("added accounts are named, renamed and ordered, and the main account stays as it is", async (t) => {
  const { context } = computer(t);
  const first = (await call("bots_account_add", { provider: "claude_code" }, context)).account;
  const second = (await call("bots_account_add", { provider: "claude_code" }, context)).account;
  const answer = await call("bots_accounts", {}, context);
  assert.deepEqual(answer.providers.map((p) => [p.provider, p.installed, p.accounts.length]), [["claude_code", true, 3], ["codex", true, 1], ["grok", false, 1]]);
  assert.deepEqual((await claudeAccounts(context)).map((a) => [a.label, a.is_default, a.signed_in, a.usage.reason]), [
    ["Main account", true, false, "not_signed_in"],
    ["Claude Code 2", false, false, "not_signed_in"],
    ["Claude Code 3", false, false, "not_signed_in"],
  ]);

  await call("bots_account_rename", { id: first.id, label: "  Work  " }, context);
  for (const [params, error] of [
    [{ id: first.id, label: "   " }, /Give the account a name/],
    [{ id: first.id, label: "x".repeat(41) }, /at most 40 characters/],
    [{ id: "claude_code:main", label: "Mine" }, /main account is managed in the AI app/],
    [{ id: "nobody", label: "Mine" }, /no such account/],
  ])
    assert.throws(() => call("bots_account_rename", params, context), error);

  const ids = (await claudeAccounts(context)).map((a) => a.id);
  const swapped = [ids[0], ids[2], ids[1]];
  await call("bots_accounts_order", { provider: "claude_code", ids: swapped }, context);
  assert.deepEqual((await claudeAccounts(context)).map((a) => a.label), ["Main account", "Claude Code 3", "Work"]);
  for (const bad of [[ids[0], ids[1]], [ids[0], ids[1], ids[1]], [ids[0], ids[1], "codex:main"]])
    assert.throws(() => call("bots_accounts_order", { provider: "claude_code", ids: bad }, context), /must name each Claude Code account once/);
  assert.deepEqual(await accountsByProvider(context), {
    claude_code: [{ id: ids[0], label: "Main account" }, { id: second.id, label: "Claude Code 3" }, { id: first.id, label: "Work" }],
    codex: [{ id: "codex:main", label: "Main account" }],
    grok: [{ id: "grok:main", label: "Main account" }],
  });

  await call("bots_accounts_cross_set", { on: true }, context);
  assert.equal((await call("bots_accounts", {}, context)).cross_auto, true);
  assert.throws(() => call("bots_accounts_cross_set", { on: "yes" }, context), { message: "bad_request: on must be boolean" });
});

test("a sign-in token goes to the key store and into no answer, log or error", async (t) => {
  const { context, logged } = computer(t);
  const token = "sk-ant-oat01-very-secret-sign-in-token";
  const { account } = await call("bots_account_add", { provider: "claude_code" }, context);
  const answers = [await call("bots_account_signin", { id: account.id, token: `  ${token} ` }, context), await call("bots_accounts", {}, context)];
  assert.equal(context.keyring.secrets.get(`ai-account:${account.id}`), token);
  assert.equal((await claudeAccounts(context))[1].signed_in, true);
  const failed = await call("bots_account_signin", { id: "nobody", token }, context).catch((error) => error.message);
  assert.match(failed, /no such account/);
  for (const text of [...answers.map((a) => JSON.stringify(a)), failed, ...logged]) assert.doesNotMatch(text, /very-secret/);
  assert.doesNotMatch(JSON.stringify(context.db.prepare("SELECT value FROM settings").all()), /very-secret/);

  await call("bots_account_remove", { id: account.id }, context);
  assert.equal(context.keyring.secrets.has(`ai-account:${account.id}`), false);
  assert.equal(fs.existsSync(path.join(context.dataDir, "ai-accounts", account.id)), false);
  assert.deepEqual((await claudeAccounts(context)).map((a) => a.id), ["claude_code:main"]);
});

test("signing in opens the tool in its own folder, or answers the command to run", async (t) => {
  const bare = computer(t);
  const { account } = await call("bots_account_add", { provider: "codex" }, bare.context);
  const folder = path.join(bare.context.dataDir, "ai-accounts", account.id);
  assert.deepEqual(await call("bots_account_signin", { id: account.id }, bare.context), { ok: true, manual: true, command: `CODEX_HOME='${folder}' codex login` });
  fs.writeFileSync(path.join(folder, "auth.json"), "{}");
  assert.equal((await call("bots_accounts", {}, bare.context)).providers[1].accounts[1].signed_in, true, "the tool's sign-in in the folder counts");

  const withTerminal = computer(t, { terminal: true });
  const claude = (await call("bots_account_add", { provider: "claude_code" }, withTerminal.context)).account;
  assert.deepEqual(await call("bots_account_signin", { id: claude.id }, withTerminal.context), { ok: true, opened: true });
  assert.match(withTerminal.opened[0], /^CLAUDE_CONFIG_DIR='.*ai-accounts\/claude_code-[0-9a-f]+' claude login$/);

  const noGrok = computer(t, { programs: [] });
  const grok = (await call("bots_account_add", { provider: "grok" }, noGrok.context)).account;
  assert.deepEqual(await call("bots_account_signin", { id: grok.id }, noGrok.context), { ok: false, error: "not_installed" });
  await assert.rejects(call("bots_account_add", { provider: "gemini" }, noGrok.context), /Unknown AI/);
});

test("through the running server, accounts and their token leave no trace in answers or its log", async (t) => {
  const server = await startServer();
  t.after(() => server.stop());
  const token = "sk-ant-oat01-through-the-server-secret";
  const call = async (route, params = {}) => (await post(server.port, route, { token: server.token, body: JSON.stringify(params) })).reply;
  const added = await call("bots_account_add", { provider: "codex" });
  const { id } = added.data.account;
  const replies = [
    added,
    await call("bots_account_rename", { id, label: "Side account" }),
    await call("bots_account_signin", { id, token }),
    await call("bots_account_signin", { id: "no-such-account", token }),
    await call("bots_accounts_order", { provider: "codex", ids: [id, "codex:main"] }),
    await call("bots_accounts"),
  ];
  assert.deepEqual(replies[3], { ok: false, error: "There is no such account." });
  assert.deepEqual(replies[5].data.providers[1].accounts.map((a) => [a.id, a.label, a.signed_in]), [[id, "Side account", true], ["codex:main", "Main account", false]]);
  for (const text of [...replies.map((reply) => JSON.stringify(reply)), server.errors()]) assert.doesNotMatch(text, /through-the-server-secret/);
  // Without a keyring service the token waits in the owner-only key file.
  const keyFile = path.join(server.home, "provider-keys.json");
  assert.equal(fs.statSync(keyFile).mode & 0o777, 0o600);
});

test("the connect button's sign-in opens the tool's own sign-in in a terminal, or says why not", async (t) => {
  for (const c of [
    { name: "a terminal opens", terminal: true, engine: "codex", answer: { ok: true }, opened: ["codex login"] },
    { name: "no terminal", terminal: false, engine: "claude_code", answer: { ok: false, error: "no_terminal" }, opened: [] },
    { name: "not installed", terminal: true, engine: "grok", answer: { ok: false, error: "not_installed" }, opened: [] },
    { name: "unknown", terminal: true, engine: "gemini", answer: { ok: false, error: "Unknown AI: gemini." }, opened: [] },
  ]) {
    const { context, opened } = computer(t, { terminal: c.terminal });
    assert.deepEqual(await call("bots_engine_signin", { engine: c.engine }, context), c.answer, c.name);
    assert.deepEqual(opened, c.opened, c.name);
  }
});
