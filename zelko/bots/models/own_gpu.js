// The user's own models on their RunPod account: each model is a serverless
// endpoint of RunPod's vLLM worker, made through RunPod's GraphQL API with
// the user's key. It sleeps (no worker kept) until a message wakes it, or
// is kept awake (one worker kept). The records live in the settings; the
// key stays in the key store.
import { randomBytes } from "node:crypto";
import { getSetting, setSetting } from "../../core/settings.js";
import { runpodKey } from "./own_account.js";
import { checkedFilesGb } from "./own_check.js";
import { diskForPlan, dropDisk, ownDisk, planDisk } from "./own_disk.js";
import { runpodQuery } from "./runpod.js";
import { dayOf, watchOwnModels } from "./own_watch.js";
import { clockOf, timeZoneOf } from "../routines/routines.js";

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

export function putConfig(db, config) {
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
  // A model set up starts asleep, as its record says.
  const endpoint = await saveEndpoint(context, key, { ...config, template_id: templateId }, { awake: false });
  if (!endpoint.ok) return endpoint;
  return { ok: true, template_id: templateId, endpoint_id: endpoint.id };
}

// A model on the network disk runs in the disk's data centre with the disk
// mounted, where the engine keeps the downloaded weights.
const diskInput = (config) => (config.on_disk && config.disk_id ? { networkVolumeId: config.disk_id, locations: config.dc } : {});

// A model at its monthly limit may start no worker, so no message wakes it.
export async function saveEndpoint(context, key, config, { awake }) {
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
        workersMax: config.status === "limit" ? 0 : 1,
        idleTimeout: (config.sleep_min ?? DEFAULT_SLEEP_MIN) * 60,
        scalerType: "QUEUE_DELAY",
        scalerValue: 4,
        ...diskInput(config),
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

const capOf = (value) => (typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0);

// The draft as the setup flow sends it: the GPU as `pool`, the sleep in
// minutes, the monthly limit and the keep-awake switch.
async function createFrom(context, draft) {
  const key = await keyOrFail(context);
  if (!key) return NO_KEY;
  if (typeof draft.hf !== "string" || !/^[\w.-]+\/[\w.-]+$/.test(draft.hf)) return failed("bad_model", "Name a model as owner/name, as on Hugging Face.");
  if (typeof draft.pool !== "string" || draft.pool === "") return failed("no_gpu", "Pick a GPU for the model.");
  const quant = draft.quant ?? null;
  const config = {
    id: `own_${randomBytes(5).toString("hex")}`,
    name: plainName(draft.name) || draft.hf.split("/")[1],
    hf: draft.hf,
    repo: draft.hf,
    quant,
    pool: draft.pool,
    sleep_min: Number.isInteger(draft.sleep_min) ? draft.sleep_min : DEFAULT_SLEEP_MIN,
    cap_usd: capOf(draft.cap_usd),
    keep_awake: draft.keep_awake === true,
    wake_s: WAKE_S,
    files_gb: checkedFilesGb(draft.hf, quant ?? "full"),
    on_disk: false,
    created_at: Date.now(),
  };
  return place(context, key, config);
}

// Puts a model whose files' size is known on the network disk, when one can
// be had where its GPU is free.
async function onDisk(context, key, config) {
  if (config.on_disk || config.files_gb === null || config.files_gb === undefined) return { ok: true, config };
  const planned = await planDisk(context, key, { gpuId: config.pool, repo: config.repo, filesGb: config.files_gb, configs: ownConfigs(context.db) });
  if (!planned.ok) return planned;
  const got = await diskForPlan(context, key, planned.plan);
  if (!got.ok) return got;
  return { ok: true, config: got.disk ? { ...config, on_disk: true, disk_id: got.disk.id, dc: got.disk.dc } : config };
}

// Deploys the record and keeps it, ready or with the reason it failed.
async function place(context, key, draft) {
  const disk = await onDisk(context, key, draft);
  const config = disk.ok ? disk.config : draft;
  const made = disk.ok ? await deploy(context, key, config) : disk;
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

const AT_LIMIT = failed("limit", "This model reached its monthly limit, so it sleeps until next month.", "Raise the limit in its settings to wake it now.");

async function setAwake(context, params, awake) {
  return withConfig(context, params, async (config, key) => {
    if (config.state !== "ready") return failed("not_ready", "That model is not set up yet.");
    if (config.status === "limit") return awake ? AT_LIMIT : { ok: true, id: config.id };
    const saved = await saveEndpoint(context, key, config, { awake });
    if (!saved.ok) return { ok: false, id: config.id, error: saved.error };
    // Woken by hand it holds its worker until the watch lets it go after the
    // sleep time; put to sleep by hand it is not held awake again that day.
    const now = clockOf(context).now();
    putConfig(context.db, awake
      ? { ...config, status: "awake", kept_awake: true, woken_at: now }
      : { ...config, status: "asleep", kept_awake: false, slept_on: dayOf(now, timeZoneOf(context.db)) });
    return { ok: true, id: config.id };
  });
}

export const routes = {
  bots_own_create: (params, context) => createFrom(context, params),

  bots_own_update: (params, context) =>
    withConfig(context, params, async (config, key) => {
      const next = { ...config };
      if (typeof params.name === "string" && plainName(params.name)) next.name = plainName(params.name);
      if (typeof params.pool === "string" && params.pool) next.pool = params.pool;
      if (params.quant !== undefined) next.quant = params.quant;
      if (params.sleep_min !== undefined) next.sleep_min = params.sleep_min ?? DEFAULT_SLEEP_MIN;
      if (params.cap_usd !== undefined) next.cap_usd = capOf(params.cap_usd);
      if (typeof params.keep_awake === "boolean") next.keep_awake = params.keep_awake;
      const endpointChanged = next.pool !== config.pool || next.sleep_min !== config.sleep_min;
      if (endpointChanged && config.state === "ready") {
        const saved = await saveEndpoint(context, key, next, { awake: config.status === "awake" });
        if (!saved.ok) return { ok: false, id: config.id, error: saved.error };
      }
      putConfig(context.db, next);
      // A new limit or work-hours switch acts at once, not at the next look.
      if (config.state === "ready" && (next.cap_usd !== config.cap_usd || next.keep_awake !== config.keep_awake))
        await watchOwnModels(context, key, { fresh: true });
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
        // The copy is a new endpoint: nothing spent, nothing held awake.
        month: undefined, month_of: undefined, near_cap: false, kept_awake: false, woken_at: undefined, slept_on: undefined,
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
      const rest = ownConfigs(context.db).filter((c) => c.id !== config.id);
      saveConfigs(context.db, rest);
      // The disk goes with its last model only when the user asked for it.
      if (params.delete_disk === true && config.on_disk && !rest.some((c) => c.on_disk)) {
        const dropped = await dropDisk(context, key, rest);
        if (!dropped.ok) return { ok: false, id: config.id, error: dropped.error };
      }
      return { ok: true, id: config.id };
    }),

  bots_own_disk_delete: async (_params, context) => {
    if (!ownDisk(context.db)) return failed("no_disk", "There is no network disk to delete.");
    const key = await keyOrFail(context);
    if (!key) return NO_KEY;
    return dropDisk(context, key, ownConfigs(context.db));
  },
};
