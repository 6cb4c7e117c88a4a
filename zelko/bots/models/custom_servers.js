// Custom OpenAI-compatible servers (a rented GPU pod, vLLM, LM Studio, a
// gateway): test one, save it with its key (into the key store only),
// remove it. Made default through bots_model_set like any provider.
import { errorText } from "../../core/reply.js";
import { readKey, removeKey, saveKey } from "../../models/keys.js";
import { chatOnce, cleanBaseUrl, listServerModels } from "./ai_connection.js";
import { findServer, newServerId, readServers, removeServer, serverKeyAccount, writeServers } from "./ai_settings.js";
import { modelView } from "./ai_view.js";

const REACH_TIMEOUT_MS = 5_000;
export const MAX_NAME_CHARS = 60;

const failed = (message, hint = null) => ({ ok: false, error: { message, hint } });
const BAD_ADDRESS = failed("That is not a web address.", "Use the server's base address, like https://example.com/v1.");

function typedText(value) {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

export async function bots_custom_test(params, context) {
  const base = cleanBaseUrl(params.base_url);
  if (!base) return BAD_ADDRESS;
  const id = typedText(params.id);
  const key = typedText(params.key) ?? (id ? (await readKey(context, serverKeyAccount(id)))?.key : null) ?? null;
  const started = Date.now();
  const listed = await listServerModels(base, key, base);
  if (!listed.ok && (listed.status === 401 || listed.status === 403))
    return failed("The server refused the key.", "Check the key, then test again.");
  const model = typedText(params.model) ?? listed.models[0] ?? null;
  if (!model)
    return failed(
      listed.ok ? "The server lists no model." : `The server did not answer: ${listed.error}`,
      "Type the model id the server runs.",
    );
  const reply = await chatOnce(base, key, model, base);
  if (!reply.ok) return failed(`${model} did not answer: ${reply.error}`, "Check the address, the key and the model id.");
  return { ok: true, model, ms: Date.now() - started };
}

export async function bots_custom_save(params, context) {
  const { db } = context;
  const id = typedText(params.id);
  const existing = id ? findServer(db, id) : null;
  if (id && !existing?.custom) return failed("That server is no longer there.");
  const name = existing?.name ?? typedText(params.name);
  if (!name || name.length > MAX_NAME_CHARS) return failed(`Give the server a name of up to ${MAX_NAME_CHARS} characters.`);
  const base = cleanBaseUrl(params.base_url);
  if (!base) return BAD_ADDRESS;
  const serverId = existing?.id ?? newServerId("custom");
  const typedKey = typedText(params.key);
  if (typedKey && /\s/.test(typedKey)) return failed("That does not look like a key.", "Paste it again without spaces.");
  if (typedKey) {
    try {
      await saveKey(context, serverKeyAccount(serverId), typedKey);
    } catch (error) {
      return failed(`The key could not be saved: ${errorText(error)}.`, "Check that your system keyring is unlocked.");
    }
  }
  const key = typedKey ?? (existing ? (await readKey(context, serverKeyAccount(serverId)))?.key : null) ?? null;
  const listed = await listServerModels(base, key, name, REACH_TIMEOUT_MS);
  const model = typedText(params.model) ?? existing?.models?.[0]?.id ?? listed.models[0] ?? null;
  const server = {
    id: serverId,
    name,
    origin: base,
    kind: "openai",
    custom: true,
    keyless: key === null,
    models: model ? [{ id: model, label: model }] : [],
  };
  const others = readServers(db).filter((s) => s.id !== serverId);
  writeServers(db, [...others, server]);
  return { ok: true, view: await modelView(context), server: { id: serverId }, reachable: listed.ok };
}

// Removes one of the user's model servers with its key.
export async function removeModelServer(params, context) {
  if (!findServer(context.db, params.id)) throw new Error("server_not_found");
  removeServer(context.db, params.id);
  await removeKey(context, serverKeyAccount(params.id));
  return modelView(context);
}

export const routes = { bots_custom_test, bots_custom_save };
