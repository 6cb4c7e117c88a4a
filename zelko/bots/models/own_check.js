// The fit check of the setup: a model named on the hub, measured against
// the GPU types the user's RunPod account can rent, with each compression's
// options, the GPU picked and a warning when it is too big or dear.
import { runpodKey } from "./own_account.js";
import { planDisk, planNote } from "./own_disk.js";
import { fitFor, fitWarning, quantsOf, suggestedQuant } from "./own_fit.js";
import { hubModel } from "./own_hub.js";
import { runpodGpuTypes } from "./runpod.js";
import { ownConfigs } from "./own_gpu.js";

const NOT_CONNECTED = {
  ok: false,
  error: { code: "not_connected", message: "Connect RunPod first.", hint: "Tavro reads the GPUs and prices from your RunPod account." },
};

// The files' size of each compression of the models checked lately, so the
// setup that follows a check can size the model's disk without asking the
// hub again.
const checkedFiles = new Map();
const CHECKS_KEPT = 50;

export function checkedFilesGb(repo, quant) {
  return checkedFiles.get(repo)?.[quant] ?? null;
}

export async function bots_own_check(params, context) {
  const key = await runpodKey(context);
  if (!key) return NOT_CONNECTED;
  const [found, listed] = await Promise.all([hubModel(context, params?.hf), runpodGpuTypes(context, key)]);
  if (!found.ok) return found;
  if (!listed.ok) return listed;
  const { weights_gb: _weights, ...model } = found.model;
  const quants = quantsOf(found.model);
  const by = Object.fromEntries(quants.map((quant) => [quant, fitFor(found.model, quant, listed.gpus)]));
  const quant = suggestedQuant(quants, by, params?.quant ?? null);
  checkedFiles.delete(model.repo);
  checkedFiles.set(model.repo, Object.fromEntries(quants.map((q) => [q, by[q].files_gb])));
  if (checkedFiles.size > CHECKS_KEPT) checkedFiles.delete(checkedFiles.keys().next().value);
  const rec = by[quant]?.rec;
  const planned = rec ? await planDisk(context, key, { gpuId: rec, repo: model.repo, filesGb: by[quant].files_gb, configs: ownConfigs(context.db) }) : null;
  const disk_plan = planned?.ok ? { action: planned.plan.action, note: planNote(planned.plan) } : null;
  return { ok: true, model, quant, quants, by, warning: fitWarning(model, by, quant), variants: [], disk_plan };
}

export const routes = { bots_own_check };
