// The local-model and cloud answers of our server, each whole: a check names
// the settings or servers it is about, the rest are those of a fresh install
// with neither Ollama nor LM Studio running.

type Members = Record<string, unknown>;

const SETTINGS = {
  chatProvider: "auto", chatModel: null, embedModel: null, lmstudioHost: "http://127.0.0.1:1234", aiMode: "local",
  subscriptionEngine: null, engineChosen: false, cloudProvider: "openrouter", cloudModel: null, cloudEmbedModel: null,
};

/** What local_models_status (and local_models_set, after a save) answers. */
// A running Ollama comes without the diagnosis of why it does not answer.
export const localModels = ({ settings = {}, effective = {}, ollama = {}, lmstudio = {} }: Record<string, Members> = {}) => ({
  settings: { ...SETTINGS, ...settings },
  effective: { chatProvider: "ollama", chatModel: null, embedModel: null, ...effective },
  ollama: {
    host: "http://127.0.0.1:11434", configured: null, running: false, models: [], install: { installed: false },
    ...(ollama.running ? {} : {
      diagnosis: { status: "not-installed", host: "http://127.0.0.1:11434", message: "Ollama is not installed on this computer." },
    }),
    ...ollama,
  },
  lmstudio: { host: "http://127.0.0.1:1234", running: false, models: [], install: { installed: false }, ...lmstudio },
});

/** What cloud_status answers with no key saved. */
export const cloudStatus = (over: Members = {}) => ({
  aiMode: "local", cloudProvider: "openrouter", cloudModel: null, cloudEmbedModel: null, hasKey: false, keyHint: null, keyStore: null,
  hasOpenrouterKey: false, hasAnthropicKey: false, hasOpenaiKey: false, ...over,
});
