// The local model servers and the local model settings: status, hosts,
// diagnosis, starting Ollama and LM Studio, and saving settings.
import { effectiveLocalModels, localServers } from "./config.js";
import { ensureRunning, probeOllama, programsOf } from "./local_servers.js";
import { DEFAULT_OLLAMA_HOST, isLoopback, ollamaHost, lmstudioHost } from "./providers.js";
import { startReembedIfModelChanged } from "./reembed.js";
import { readModelSettings, updateModelSettings } from "./store.js";

function shownSettings(settings) {
  const { ollamaHost: _configured, ...shown } = settings;
  return shown;
}

export async function localModelsStatus(context, settings) {
  settings ??= await readModelSettings(context);
  const servers = await localServers(settings, context);
  const { ollama, lmstudio } = servers;
  const effective = await effectiveLocalModels(settings, context, servers);
  const programs = programsOf(context);
  return {
    settings: shownSettings(settings),
    effective: { chatProvider: effective.provider, chatModel: effective.chatModel, embedModel: effective.embedModel },
    ollama: {
      host: ollama.host,
      configured: settings.ollamaHost,
      running: ollama.running,
      models: ollama.models,
      install: { installed: ollama.running || programs.find("ollama") !== null },
      // Why it does not answer, so the page can offer the fix that fits.
      ...(ollama.running ? {} : { diagnosis: await diagnose(context, settings) }),
    },
    lmstudio: {
      host: lmstudio.host,
      running: lmstudio.running,
      models: lmstudio.models,
      install: { installed: lmstudio.running || programs.find("lms") !== null },
    },
  };
}

async function hostRecord(context, settings) {
  const host = ollamaHost(settings, context.env);
  return { host, configured: settings.ollamaHost, running: (await probeOllama(host)).running };
}

async function diagnose(context, settings) {
  const host = ollamaHost(settings, context.env);
  if ((await probeOllama(host)).running) return { status: "running", host, message: `Ollama is running at ${host}.` };
  if (!isLoopback(host))
    return { status: "remote-unreachable", host, message: `Ollama at ${host} does not answer. Check that the machine is on and reachable.` };
  if (host !== DEFAULT_OLLAMA_HOST && (await probeOllama(DEFAULT_OLLAMA_HOST)).running)
    return {
      status: "wrong-port",
      host,
      foundPort: DEFAULT_OLLAMA_HOST,
      message: `Ollama answers at ${DEFAULT_OLLAMA_HOST}, not at ${host}.`,
    };
  const programs = programsOf(context);
  if (programs.find("ollama") === null)
    return { status: "not-installed", host, message: "Ollama is not installed on this computer." };
  if (programs.running("ollama"))
    return { status: "running-unreachable", host, message: `Ollama runs but does not answer at ${host}.` };
  return { status: "stopped", host, message: "Ollama is installed but not running." };
}

export const routes = {
  local_models_status: (_params, context) => localModelsStatus(context),

  local_models_set: async (params, context) => {
    const before = await readModelSettings(context);
    const settings = await updateModelSettings(context, params?.settings);
    await startReembedIfModelChanged(context, before, settings);
    return localModelsStatus(context, settings);
  },

  ollama_get_host: async (_params, context) => hostRecord(context, await readModelSettings(context)),

  ollama_set_host: async (params, context) => {
    if (typeof params?.host !== "string") throw new Error("host must be a text");
    return hostRecord(context, await updateModelSettings(context, { ollamaHost: params.host }));
  },

  ollama_diagnose: async (_params, context) => diagnose(context, await readModelSettings(context)),

  ollama_ensure_running: async (_params, context) =>
    ensureRunning("ollama", ollamaHost(await readModelSettings(context), context.env), context),

  lmstudio_ensure_running: async (_params, context) =>
    ensureRunning("lmstudio", lmstudioHost(await readModelSettings(context)), context),
};
