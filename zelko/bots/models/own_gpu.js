// The user's own models on their RunPod account: each model is a serverless
// endpoint of RunPod's vLLM worker, made through RunPod's GraphQL API with
// the user's key. It sleeps (no worker kept) until a message wakes it, or
// is kept awake (one worker kept). The records live in the settings; the
// key stays in the key store.
import { randomBytes } from "node:crypto";
import { getSetting, setSetting } from "../../core/settings.js";
import { runpodKey } from "./own_account.js";
import { runpodQuery } from "./runpod.js";

const CONFIGS = "bots.own.configs";
export const WORKER_IMAGE = "runpod/worker-v1-vllm:stable-cuda12.1.0";
export const SERVERLESS_API = "https://api.runpod.ai/v2";
const DEFAULT_SLEEP_MIN = 15;
const WAKE_S = 40;

const failed = (code, message, hint = null) => ({ ok: false, error: { code, message, hint } });

export function ownConfigs(db) {
  return getSetting(db, CONFIGS) ?? [];
}

function saveConfigs(db, configs) {
  setSetting(db, CONFIGS, configs);
}

function findConfig(db, id) {
  return ownConfigs(db).find((c) => c.id === id) ?? null;
}

function putConfig(db, config) {
  saveConfigs(db, [...ownConfigs(db).filter((c) => c.id !== config.id), config]);
}

// Where a chat reaches the model: the endpoint's OpenAI-compatible address.
export function ownModelBase(context, config) {
  const env = context.env ?? process.env;
  return `${env.TAVRO_RUNPOD_SERVERLESS || SERVERLESS_API}/${config.endpoint_id}/openai/v1`;
}

const plainName = (text) => String(text ?? "").replace(/[^A-Za-z0-9 ._-]/g, "").trim().slice(0, 60);

async function deploy(context, key, config) {
  const template = await runpodQuery(
    context,
    key,
    "mutation Template($input: SaveTemplateInput!) { saveTemplate(input: $input) { id } }",
    {
      input: {
        name: `tavro-${config.id}`,
        imageName: WORKER_IMAGE,
        isServerless: true,
        containerDiskInGb: 20,
        volumeInGb: 0,
        dockerArgs: "",
        env: [
          { key: "MODEL_NAME", value: config.hf },
          ...(config.quant && config.quant !== "full" ? [{ key: "QUANTIZATION", value: config.quant === "q4" ? "awq" : "fp8" }] : []),
          ...(config.window ? [{ key: "MAX_MODEL_LEN", value: String(config.window) }] : []),
        ],
      },
    },
  );
  if (!template.ok) return template;
  const templateId = template.data.saveTemplate?.id;
  const endpoint = await saveEndpoint(context, key, { ...config, template_id: templateId });
  if (!endpoint.ok) return endpoint;
  return { ok: true, template_id: templateId, endpoint_id: endpoint.id };
}

async function saveEndpoint(context, key, config, { awake = config.keep_awake === true } = {}) {
  const answer = await runpodQuery(
    context,
    key,
    "mutation Endpoint($input: EndpointInput!) { saveEndpoint(input: $input) { id workersMin } }",
    {
      input: {
        ...(config.endpoint_id ? { id: config.endpoint_id } : {}),
        name: `tavro-${config.id}`,
        templateId: config.template_id,
        gpuIds: config.pool,
        workersMin: awake ? 1 : 0,
        workersMax: 1,
        idleTimeout: (config.sleep_min ?? DEFAULT_SLEEP_MIN) * 60,
        scalerType: "QUEUE_DELAY",
        scalerValue: 4,
      },
    },
  );
  if (!answer.ok) return answer;
  return { ok: true, id: answer.data.saveEndpoint?.id };
}

async function keyOrFail(context) {
  return (await runpodKey(context)) ?? null;
}

const NO_KEY = failed("no_key", "Connect your RunPod account first.", "Paste your RunPod key in My models.");

async function createFrom(context, draft) {
  const key = await keyOrFail(context);
  if (!key) return NO_KEY;
  if (typeof draft.hf !== "string" || !/^[\w.-]+\/[\w.-]+$/.test(draft.hf)) return failed("bad_model", "Name a model as owner/name, as on Hugging Face.");
  if (typeof draft.gpu !== "string" || draft.gpu === "") return failed("no_gpu", "Pick a GPU for the model.");
  const config = {
    id: `own_${randomBytes(5).toString("hex")}`,
    name: plainName(draft.name) || draft.hf.split("/")[1],
    hf: draft.hf,
    repo: draft.hf,
    quant: draft.quant ?? null,
    pool: draft.gpu,
    window: Number.isInteger(draft.window) ? draft.window : null,
    sleep_min: Number.isInteger(draft.sleep_after_min) ? draft.sleep_after_min : DEFAULT_SLEEP_MIN,
    keep_awake: false,
    wake_s: WAKE_S,
    created_at: Date.now(),
  };
  return place(context, key, config);
}

// Deploys the record and keeps it, ready or with the reason it failed.
async function place(context, key, config) {
  const made = await deploy(context, key, config);
  const record = made.ok
    ? { ...config, template_id: made.template_id, endpoint_id: made.endpoint_id, state: "ready", status: "asleep", error: null }
    : { ...config, state: "error", status: "failed", error: made.error.message };
  putConfig(context.db, record);
  return made.ok ? { ok: true, id: record.id } : { ok: false, id: record.id, error: made.error };
}

async function withConfig(context, params, action) {
  const config = findConfig(context.db, params.id);
  if (!config) return failed("not_found", "That model is gone already.");
  const key = await keyOrFail(context);
  if (!key) return NO_KEY;
  return action(config, key);
}

async function setAwake(context, params, awake) {
  return withConfig(context, params, async (config, key) => {
    if (config.state !== "ready") return failed("not_ready", "That model is not set up yet.");
    const saved = await saveEndpoint(context, key, config, { awake });
    if (!saved.ok) return { ok: false, id: config.id, error: saved.error };
    putConfig(context.db, { ...config, status: awake ? "awake" : "asleep" });
    return { ok: true, id: config.id };
  });
}

export const routes = {
  bots_own_create: (params, context) => createFrom(context, params),

  bots_own_update: (params, context) =>
    withConfig(context, params, async (config, key) => {
      const next = { ...config };
      if (typeof params.name === "string" && plainName(params.name)) next.name = plainName(params.name);
      if (typeof params.gpu === "string" && params.gpu) next.pool = params.gpu;
      if (params.sleep_after_min !== undefined) next.sleep_min = params.sleep_after_min ?? DEFAULT_SLEEP_MIN;
      const endpointChanged = next.pool !== config.pool || next.sleep_min !== config.sleep_min;
      if (endpointChanged && config.state === "ready") {
        const saved = await saveEndpoint(context, key, next, { awake: config.status === "awake" });
        if (!saved.ok) return { ok: false, id: config.id, error: saved.error };
      }
      putConfig(context.db, next);
      return { ok: true, id: config.id };
    }),

  bots_own_sleep: (params, context) => setAwake(context, params, false),
  bots_own_wake: (params, context) => setAwake(context, params, true),

  bots_own_retry: (params, context) =>
    withConfig(context, params, (config, key) =>
      config.state === "error" ? place(context, key, config) : { ok: true, id: config.id },
    ),

  bots_own_duplicate: (params, context) =>
    withConfig(context, params, (config, key) =>
      place(context, key, {
        ...config,
        id: `own_${randomBytes(5).toString("hex")}`,
        name: `${config.name} copy`.slice(0, 60),
        endpoint_id: null,
        template_id: null,
        created_at: Date.now(),
      }),
    ),

  bots_own_remove: (params, context) =>
    withConfig(context, params, async (config, key) => {
      if (config.endpoint_id) {
        const gone = await runpodQuery(context, key, "mutation Drop($id: String!) { deleteEndpoint(id: $id) }", { id: config.endpoint_id });
        if (!gone.ok) return { ok: false, id: config.id, error: gone.error };
      }
      if (config.template_id)
        await runpodQuery(context, key, "mutation DropTemplate($name: String!) { deleteTemplate(templateName: $name) }", { name: `tavro-${config.id}` });
      saveConfigs(context.db, ownConfigs(context.db).filter((c) => c.id !== config.id));
      return { ok: true, id: config.id };
    }),
};
