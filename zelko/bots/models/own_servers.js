// The user's own model servers: found on this computer (Ollama, LM Studio,
// llama.cpp, vLLM, Jan) and among the servers the team's rules list, added
// by address with a key when the server needs one, looked at again, given a
// memory window, removed. The addresses looked at are a setting.
import { getSetting } from "../../core/settings.js";
import { readKey, saveKey } from "../../models/keys.js";
import { isLoopback } from "../../models/providers.js";
import { errorText } from "../../core/reply.js";
import { cleanBaseUrl } from "./ai_connection.js";
import { policyOf } from "./ai_policy.js";
import { findServer, newServerId, readServers, serverKeyAccount, writeServers } from "./ai_settings.js";
import { modelView } from "./ai_view.js";
import { bots_model_download, currentDownload } from "./model_download.js";
import { probeServer } from "./server_probe.js";

export const LOCAL_SERVERS_SETTING = "bots.ai.local_servers";
const WINDOWS = [8192, 16384, 32768, 65536, 131072];
const LOCAL_SERVERS = [
  { name: "Ollama", address: "http://127.0.0.1:11434" },
  { name: "LM Studio", address: "http://127.0.0.1:1234" },
  { name: "llama.cpp", address: "http://127.0.0.1:8080" },
  { name: "vLLM", address: "http://127.0.0.1:8000" },
  { name: "Jan", address: "http://127.0.0.1:1337" },
];

function candidates(db) {
  const configured = getSetting(db, LOCAL_SERVERS_SETTING);
  const local = Array.isArray(configured) ? configured : LOCAL_SERVERS;
  const fromAdmin = policyOf(db).servers.map((address) => ({ name: address, address, from_admin: true }));
  return [...local, ...fromAdmin];
}

export async function bots_servers_detect(_params, context) {
  const { db } = context;
  const policy = policyOf(db);
  if (!policy.allow_own_servers) return { found: [], allowed: false };
  const saved = new Set(readServers(db).map((server) => server.origin));
  const found = await Promise.all(
    candidates(db).map(async (candidate) => {
      const origin = cleanBaseUrl(candidate.address.includes("://") ? candidate.address : `http://${candidate.address}`);
      const probe = origin ? await probeServer(origin) : { ok: false, models: [] };
      return {
        name: candidate.name,
        address: origin ?? candidate.address,
        ok: probe.ok,
        here: origin ? isLoopback(origin) : false,
        from_admin: candidate.from_admin === true,
        models: probe.models.length,
        tool_models: probe.models.filter((m) => m.tools_known !== false).length,
        saved: saved.has(origin),
      };
    }),
  );
  // Servers of this computer that do not run are left out; the admin's stay.
  return { found: found.filter((f) => f.ok || f.from_admin), allowed: true };
}

async function addServer(params, context) {
  const { db } = context;
  if (!policyOf(db).allow_own_servers) return { ok: false, error: { message: "Your admin has not allowed your own servers." } };
  const typed = typeof params.address === "string" ? params.address.trim() : "";
  const origin = cleanBaseUrl(typed.includes("://") ? typed : `http://${typed}`);
  if (!origin) return { ok: false, error: { message: "That is not a server address.", hint: "Type a host name and port, like gpu.office.lan:11434." } };
  const key = typeof params.key === "string" && params.key.trim() ? params.key.trim() : null;
  const probe = await probeServer(origin, key);
  if (probe.needs_key)
    return { ok: false, needs_key: true, error: { message: "This server needs a key.", hint: "Ask whoever runs it for the access key." } };
  if (!probe.ok)
    return { ok: false, error: { message: `Nothing answered at ${origin}.`, hint: "Check the address and that the server runs." } };
  const existing = readServers(db).find((server) => server.origin === origin);
  const id = existing?.id ?? newServerId("own");
  if (key) {
    try {
      await saveKey(context, serverKeyAccount(id), key);
    } catch (error) {
      return { ok: false, error: { message: `The key could not be saved: ${errorText(error)}.` } };
    }
  }
  const here = isLoopback(origin);
  const server = {
    ...(existing ?? {}),
    id,
    name: existing?.name ?? (here ? (probe.kind === "ollama" ? "Ollama" : "This computer") : new URL(origin).host),
    origin,
    kind: probe.kind,
    custom: false,
    here,
    local: !here,
    keyless: key === null && existing?.keyless !== false,
    models: probe.models,
  };
  writeServers(db, [...readServers(db).filter((s) => s.id !== id), server]);
  return { ok: true, view: await modelView(context) };
}

async function refreshServer(params, context) {
  const server = findServer(context.db, params.id);
  if (!server) throw new Error("server_not_found");
  const key = (await readKey(context, serverKeyAccount(server.id)))?.key ?? null;
  const probe = await probeServer(server.origin, key);
  if (!probe.ok) return { ok: false, error: { message: `${server.name} did not answer.` } };
  writeServers(context.db, readServers(context.db).map((s) => (s.id === server.id ? { ...s, models: probe.models } : s)));
  return { view: await modelView(context) };
}

async function setServer(params, context) {
  const server = findServer(context.db, params.id);
  if (!server) throw new Error("server_not_found");
  const window = params.window ?? null;
  if (window !== null && !WINDOWS.includes(window)) throw new Error(`window must be one of ${WINDOWS.join(", ")} or null`);
  writeServers(context.db, readServers(context.db).map((s) => (s.id === server.id ? { ...s, window } : s)));
  return { view: await modelView(context) };
}

export const modelServerRoutes = { add: addServer, refresh: refreshServer, set: setServer };
// The view comes along once the download is over, with the new model in it.
async function bots_model_download_status(_params, context) {
  const download = currentDownload(context.db);
  if (!download || (!download.done && download.error === null)) return { download };
  return { download, view: await modelView(context) };
}

export const routes = { bots_servers_detect, bots_model_download, bots_model_download_status };
