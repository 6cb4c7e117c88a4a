// Where memories are built: on the AI engine's chat model when one is set
// up (a cloud provider, a linked AI command-line tool, which sends the notes
// to its maker, or a local model server here or on the network), else by
// the plain extraction on this computer. Building them on one of
// the user's own Ollama servers points the AI engine's model there.
import { chatConfig } from "../../models/config.js";
import { isLoopback, lmstudioHost, ollamaHost } from "../../models/providers.js";
import { readModelSettings, updateModelSettings } from "../../models/store.js";
import { policyOf } from "../models/ai_policy.js";
import { findServer, readAiSettings } from "../models/ai_settings.js";

export async function memoryEngine(context) {
  const settings = await readModelSettings(context);
  const config = await chatConfig(context, settings);
  if (config === null) return { kind: "here", host: null };
  if (settings.aiMode === "cloud" || config.api === "cli") return { kind: "cloud", host: config.baseUrl };
  const host = config.provider === "lmstudio" ? lmstudioHost(settings) : ollamaHost(settings, context.env);
  return { kind: isLoopback(host) ? "here" : "server", host };
}

// The model the bots use on that server when it is their default, else its first.
function modelOn(server, db) {
  const ids = (Array.isArray(server.models) ? server.models : []).map((m) => m?.id).filter((id) => typeof id === "string");
  const chosen = readAiSettings(db);
  return chosen.preset === server.id && ids.includes(chosen.model) ? chosen.model : ids[0] ?? null;
}

function refusal(db, server, model) {
  if (!policyOf(db).allow_own_servers) return "Your admin has not allowed your own servers.";
  if (server === null) return "That server is not among your servers any more.";
  if (server.kind !== "ollama") return `Memories can be built only on an Ollama server, and ${server.name} is not one.`;
  if (server.keyless === false) return `${server.name} needs an access key, and memories cannot be built on a server with a key yet.`;
  if (model === null) return `${server.name} has no model to build memories with.`;
  return null;
}

async function bots_memory_use_server(params, context) {
  const server = typeof params?.id === "string" ? findServer(context.db, params.id) : null;
  const model = server && modelOn(server, context.db);
  const refused = refusal(context.db, server, model);
  if (refused !== null) return { ok: false, error: refused };
  await updateModelSettings(context, { aiMode: "local", chatProvider: "ollama", ollamaHost: server.origin, chatModel: model });
  return { ok: true, engine: await memoryEngine(context) };
}

export const routes = { bots_memory_engine: (_params, context) => memoryEngine(context), bots_memory_use_server };
