// "My models": the own-model view (the RunPod account, the GPU models, the
// API models, the month's spend and notices).
import { accountView, routes as accountRoutes } from "./own_account.js";
import { apiConfigs, routes as apiModelRoutes } from "./own_api_models.js";
import { routes as checkRoutes } from "./own_check.js";
import { diskView } from "./own_disk.js";
import { runpodKey } from "./own_account.js";
import { ownConfigs, routes as gpuRoutes } from "./own_gpu.js";
import { watchOwnModels } from "./own_watch.js";

// The month is read from RunPod's billing of GPU models; with none, or no
// key, or billing not answering, there is no spend to show. Each view also
// brings the models to their work hours and limits.
export async function bots_own_view(params, context) {
  const key = await runpodKey(context);
  const watched = key ? await watchOwnModels(context, key, { fresh: params?.fresh === true }) : { month: null };
  const configs = ownConfigs(context.db);
  const volume = diskView(context.db, configs);
  const account = await accountView(context, params?.fresh === true);
  return {
    ok: true,
    ...account,
    configs,
    ...(volume ? { volume } : {}),
    api_configs: await apiConfigs(context),
    month: watched.month,
    notices: noticesOf(configs, account, watched),
  };
}

// What the user should know before the cards: the credit ran out, a model
// reached its limit, or the month's spend cannot be read (so the limits keep
// their last state).
function noticesOf(configs, account, watched) {
  const notices = [];
  if (configs.length > 0 && typeof account.account?.balance === "number" && account.account.balance <= 0)
    notices.push({ code: "credit", id: "credit", title: "Your RunPod credit ran out.", text: "Your models can't wake until you add credit on RunPod." });
  for (const c of configs.filter((x) => x.status === "limit"))
    notices.push({ code: "limit", id: c.id, title: `${c.name} reached its monthly limit.`, text: "It sleeps until next month. Raise its limit in its settings to use it now." });
  if (watched.error)
    notices.push({ code: "billing", id: "billing", title: "This month's spend can't be read.", text: `${watched.error.message} Limits keep their last state until it answers.` });
  return notices;
}

export const routes = { bots_own_view, ...accountRoutes, ...apiModelRoutes, ...checkRoutes, ...gpuRoutes };
