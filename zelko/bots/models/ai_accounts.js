// AI accounts: besides the main account of each AI command-line tool (the
// one the tool itself is signed in to), the user may add further accounts
// that runs take in turn. An added account signs in with the tool inside a
// configuration folder of its own under the data folder, so the tool keeps
// that sign-in apart from the main one; a sign-in token given to us instead
// is kept in the key store. No answer or log carries a token.
import { randomBytes } from "node:crypto";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { getSetting, setSetting } from "../../core/settings.js";
import { readKey, removeKey, saveKey } from "../../models/keys.js";
import { CLI_TOOLS, cliToolOf, homeOf, signedInAt } from "../../models/cli_tools.js";
import { programsOf } from "../../models/local_servers.js";

const SETTING = "bots.ai_accounts";
const FOLDER = "ai-accounts";
const MAX_LABEL = 40;
const TERMINALS = ["x-terminal-emulator", "gnome-terminal", "konsole", "xterm"];

const mainId = (provider) => `${provider}:main`;
const tokenKey = (id) => `ai-account:${id}`;

function stored(db) {
  const value = getSetting(db, SETTING) ?? {};
  return { accounts: Array.isArray(value.accounts) ? value.accounts : [], order: value.order ?? {}, cross_auto: value.cross_auto === true };
}

function store(db, value) {
  setSetting(db, SETTING, value);
}

function toolOf(provider) {
  const tool = CLI_TOOLS[provider];
  if (!tool) throw new Error(`Unknown AI: ${JSON.stringify(provider)}.`);
  return tool;
}

function accountFolder(context, id) {
  return path.join(context.dataDir, FOLDER, id);
}

// The provider's account ids in the order runs use them: the kept order
// first, then any account it does not name yet.
function orderedIds(value, provider) {
  const ids = [mainId(provider), ...value.accounts.filter((a) => a.provider === provider).map((a) => a.id)];
  const kept = (value.order[provider] ?? []).filter((id) => ids.includes(id));
  return [...kept, ...ids.filter((id) => !kept.includes(id))];
}

async function accountRecord(context, value, provider, id, installed) {
  const tool = CLI_TOOLS[provider];
  if (id === mainId(provider)) {
    const signedIn = signedInAt(path.join(homeOf(context), tool.home), tool);
    return {
      id, label: "Main account", plan: null, email: null, is_default: true, signed_in: signedIn, limited_until: null, same_as_main: false,
      usage: { available: false, reason: installed ? (signedIn ? "not_supported" : "not_signed_in") : "not_installed" },
    };
  }
  const account = value.accounts.find((a) => a.id === id);
  const signedIn = signedInAt(accountFolder(context, id), tool) || (await readKey(context, tokenKey(id))) !== null;
  return {
    id, label: account.label, plan: account.plan ?? null, email: account.email ?? null, is_default: false, signed_in: signedIn,
    limited_until: null, same_as_main: false,
    usage: { available: false, reason: !installed ? "not_installed" : signedIn ? "not_supported" : "not_signed_in" },
  };
}

export async function bots_accounts(_params, context) {
  const value = stored(context.db);
  const programs = programsOf(context);
  const providers = [];
  for (const [provider, tool] of Object.entries(CLI_TOOLS)) {
    const installed = programs.find(tool.program) !== null;
    const accounts = [];
    for (const id of orderedIds(value, provider)) accounts.push(await accountRecord(context, value, provider, id, installed));
    providers.push({ provider, name: tool.name, installed, accounts });
  }
  return { providers, cross_auto: value.cross_auto };
}

// Provider -> [{id, label}] of the accounts runs may be pinned to.
export async function accountsByProvider(context) {
  const { providers } = await bots_accounts({}, context);
  return Object.fromEntries(providers.map((p) => [p.provider, p.accounts.map(({ id, label }) => ({ id, label }))]));
}

function addedAccount(value, id) {
  const account = value.accounts.find((a) => a.id === id);
  if (!account) throw new Error(typeof id === "string" && id.endsWith(":main") ? "The main account is managed in the AI app itself." : "There is no such account.");
  return account;
}

export async function bots_account_add(params, context) {
  const provider = params.provider;
  const tool = toolOf(provider);
  const value = stored(context.db);
  const count = value.accounts.filter((a) => a.provider === provider).length;
  const account = { id: `${provider}-${randomBytes(4).toString("hex")}`, provider, label: `${tool.name} ${count + 2}`, added_at: Date.now() };
  fs.mkdirSync(accountFolder(context, account.id), { recursive: true, mode: 0o700 });
  store(context.db, { ...value, accounts: [...value.accounts, account] });
  return { account: { id: account.id, label: account.label } };
}

export function bots_account_rename(params, context) {
  const value = stored(context.db);
  const account = addedAccount(value, params.id);
  const label = typeof params.label === "string" ? params.label.trim() : "";
  if (!label) throw new Error("Give the account a name.");
  if (label.length > MAX_LABEL) throw new Error(`An account name has at most ${MAX_LABEL} characters.`);
  store(context.db, { ...value, accounts: value.accounts.map((a) => (a.id === account.id ? { ...a, label } : a)) });
  return { ok: true, id: account.id, label };
}

export async function bots_account_remove(params, context) {
  const value = stored(context.db);
  const account = addedAccount(value, params.id);
  await removeKey(context, tokenKey(account.id));
  fs.rmSync(accountFolder(context, account.id), { recursive: true, force: true });
  const order = { ...value.order, [account.provider]: (value.order[account.provider] ?? []).filter((id) => id !== account.id) };
  store(context.db, { ...value, accounts: value.accounts.filter((a) => a.id !== account.id), order });
  return { ok: true, removed: account.id };
}

export function bots_accounts_order(params, context) {
  const tool = toolOf(params.provider);
  const value = stored(context.db);
  const ids = Array.isArray(params.ids) ? params.ids : [];
  const known = orderedIds(value, params.provider);
  if (ids.length !== known.length || new Set(ids).size !== ids.length || !ids.every((id) => known.includes(id)))
    throw new Error(`The order must name each ${tool.name} account once.`);
  store(context.db, { ...value, order: { ...value.order, [params.provider]: ids } });
  return { ok: true, provider: params.provider, ids };
}

export function bots_accounts_cross_set(params, context) {
  if (typeof params.on !== "boolean") throw new Error("on must be true or false.");
  store(context.db, { ...stored(context.db), cross_auto: params.on });
  return { ok: true, cross_auto: params.on };
}

const quoted = (text) => `'${text.replace(/'/g, "'\\''")}'`;

// Opens the tool's sign-in in a terminal of this desktop; answers whether one opened.
function openTerminal(context, command) {
  const programs = programsOf(context);
  const terminal = TERMINALS.find((name) => programs.find(name) !== null);
  if (!terminal) return false;
  const child = spawn(terminal, ["-e", "sh", "-c", command], { detached: true, stdio: "ignore" });
  child.on("error", () => {});
  child.unref();
  return true;
}

// With a token, the account is signed in with it; without, the tool's own
// sign-in opens in a terminal, or the command to run comes back.
export async function bots_account_signin(params, context) {
  const value = stored(context.db);
  const account = addedAccount(value, params.id);
  const tool = CLI_TOOLS[account.provider];
  if (typeof params.token === "string" && params.token.trim()) {
    await saveKey(context, tokenKey(account.id), params.token.trim());
    return { ok: true, signed_in: true };
  }
  if (programsOf(context).find(tool.program) === null) return { ok: false, error: "not_installed" };
  const command = `${tool.configEnv}=${quoted(accountFolder(context, account.id))} ${tool.login}`;
  const opened = (context.openTerminal ?? openTerminal)(context, command);
  return opened ? { ok: true, opened: true } : { ok: true, manual: true, command };
}

// The connect button's sign-in: the tool's own sign-in opens in a terminal.
export async function bots_engine_signin(params, context) {
  const tool = cliToolOf(params.engine);
  if (!tool) return { ok: false, error: `Unknown AI: ${params.engine}.` };
  if (programsOf(context).find(tool.program) === null) return { ok: false, error: "not_installed" };
  const opened = (context.openTerminal ?? openTerminal)(context, tool.login);
  return opened ? { ok: true } : { ok: false, error: "no_terminal" };
}

export const routes = {
  bots_engine_signin,
  bots_accounts,
  bots_account_add,
  bots_account_rename,
  bots_account_remove,
  bots_accounts_order,
  bots_accounts_cross_set,
  bots_account_signin,
};
