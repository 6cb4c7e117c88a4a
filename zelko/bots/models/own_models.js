// "My models": the own-model view (the RunPod account, the GPU models, the
// API models, the month's spend and notices) and the one preference, Claude
// answering a message that arrives while a model wakes.
import { getSetting, setSetting } from "../../core/settings.js";
import { accountView, routes as accountRoutes } from "./own_account.js";
import { apiConfigs, routes as apiModelRoutes } from "./own_api_models.js";
import { routes as checkRoutes } from "./own_check.js";
import { diskView } from "./own_disk.js";
import { runpodKey } from "./own_account.js";
import { ownConfigs, routes as gpuRoutes } from "./own_gpu.js";
import { watchOwnModels } from "./own_watch.js";

const PREFS = "bots.own.prefs";

// Off until the user turns it on: a message meant for their own model does
// not go to another company unasked.
export function ownPrefs(db) {
  return { claude_while_waking: false, ...(getSetting(db, PREFS) ?? {}) };
}

// The month is read from RunPod's billing of GPU models; with none, or no
// key, or billing not answering, there is no spend to show. Each view also
// brings the models to their work hours and limits.
export async function bots_own_view(params, context) {
  const key = await runpodKey(context);
  const watched = key ? await watchOwnModels(context, key, { fresh: params?.fresh === true }) : { month: null };
  const configs = ownConfigs(context.db);
  const volume = diskView(context.db, configs);
  return {
    ok: true,
    ...(await accountView(context, params?.fresh === true)),
    configs,
    ...(volume ? { volume } : {}),
    api_configs: await apiConfigs(context),
    month: watched.month,
    notices: [],
    claude_while_waking: ownPrefs(context.db).claude_while_waking,
  };
}

export async function bots_own_prefs(params, context) {
  if (typeof params?.claude_while_waking !== "boolean") throw new Error("claude_while_waking must be true or false");
  setSetting(context.db, PREFS, { ...ownPrefs(context.db), claude_while_waking: params.claude_while_waking });
  return { ok: true };
}

export const routes = { bots_own_view, bots_own_prefs, ...accountRoutes, ...apiModelRoutes, ...checkRoutes, ...gpuRoutes };
