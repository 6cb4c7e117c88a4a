// What one app entry in another AI tool's configuration becomes here: an app
// started as a process (command, arguments, settings) or an app reached at a
// web address (the address and its request headers). Settings, headers and
// address parameters whose names mark a secret are never copied: each one
// becomes a need that the user types here, kept in the key store.
import path from "node:path";
import { knownApps } from "../../agents/ai_apps.js";
import { jsonForm } from "../../agents/config_files.js";

const SECRET_NAME = /key|token|secret|password|passwd|credential|auth|cookie|session/i;
const FROM = { "claude-desktop": "claude_desktop", "claude-code": "claude_code", codex: "codex", cursor: "cursor", grok: "grok" };

// The tools whose apps can come over, in the order they are read. Hermes and
// OpenClaw keep their apps under `mcpServers` of an mcp.json in their folder.
export function scannedTools(home) {
  return [
    ...knownApps(home).map((app) => ({ from: FROM[app.id], label: app.name, file: app.file, form: app.form })),
    { from: "hermes", label: "Hermes Agent", file: path.join(home, ".hermes", "mcp.json"), form: jsonForm },
    { from: "openclaw", label: "OpenClaw", file: path.join(home, ".openclaw", "mcp.json"), form: jsonForm },
  ];
}

function textMap(value) {
  return value && typeof value === "object" && !Array.isArray(value)
    ? Object.fromEntries(Object.entries(value).filter(([, text]) => typeof text === "string"))
    : {};
}

// The map without its secret members, and those members' names.
function split(map) {
  const secret = Object.keys(map).filter((name) => SECRET_NAME.test(name));
  return { plain: Object.fromEntries(Object.entries(map).filter(([name]) => !secret.includes(name))), secret };
}

function processApp(entry) {
  const { plain, secret } = split(textMap(entry.env));
  return {
    server: { command: entry.command.trim(), args: Array.isArray(entry.args) ? entry.args.filter((a) => typeof a === "string") : [], env: plain },
    needs: secret.map((key) => ({ key, label: key })),
  };
}

function webApp(entry) {
  let address;
  try {
    address = new URL(entry.url.trim());
  } catch {
    return null;
  }
  if (address.protocol !== "https:" && address.protocol !== "http:") return null;
  const { plain, secret } = split(textMap(entry.headers ?? entry.http_headers));
  const params = [...new Set(address.searchParams.keys())].filter((name) => SECRET_NAME.test(name));
  for (const name of params) address.searchParams.delete(name);
  // A name and password written into the address are left behind too.
  address.username = "";
  address.password = "";
  // Codex names the variable its bearer token is read from; the token itself
  // is typed here.
  const bearer = typeof entry.bearer_token_env_var === "string" && entry.bearer_token_env_var.trim() && !secret.some((name) => name.toLowerCase() === "authorization")
    ? [{ key: "Authorization", label: entry.bearer_token_env_var.trim(), at: "bearer" }]
    : [];
  return {
    server: { url: address.href, transport: entry.type === "sse" || entry.transport === "sse" ? "sse" : "http", headers: plain },
    needs: [
      ...secret.map((key) => ({ key, label: key, at: "header" })),
      ...bearer,
      ...params.map((key) => ({ key, label: key, at: "query" })),
    ],
  };
}

/** { server, needs } of an entry that names a command or a web address, else null. */
export function readEntry(entry) {
  if (!entry || typeof entry !== "object") return null;
  if (typeof entry.command === "string" && entry.command.trim()) return processApp(entry);
  if (typeof entry.url === "string" && entry.url.trim()) return webApp(entry);
  return null;
}
