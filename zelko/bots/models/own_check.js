// The fit check of the setup: a model named on the hub, measured against
// the GPU types the user's RunPod account can rent, with each compression's
// options, the GPU picked and a warning when it is too big or dear.
import { runpodKey } from "./own_account.js";
import { fitFor, fitWarning, quantsOf, suggestedQuant } from "./own_fit.js";
import { hubModel } from "./own_hub.js";
import { runpodGpuTypes } from "./runpod.js";

const NOT_CONNECTED = {
  ok: false,
  error: { code: "not_connected", message: "Connect RunPod first.", hint: "Tavro reads the GPUs and prices from your RunPod account." },
};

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
  return { ok: true, model, quant, quants, by, warning: fitWarning(model, by, quant), variants: [], disk_plan: null };
}

export const routes = { bots_own_check };
