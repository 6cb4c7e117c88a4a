// The cloud providers a user can bring a key for, with the member their key
// is saved under and the models offered for each.
export type CloudProvider = {
  id: "openrouter" | "anthropic" | "openai";
  label: string;
  keyMember: "openrouterKey" | "anthropicKey" | "openaiKey";
  placeholder: string;
  whereToGet: string;
  models: { id: string; label: string }[];
  defaultModel: string | null;
};

export const DEFAULT_OPENROUTER_MODEL = "openrouter/auto";

export const CLOUD_PROVIDERS: readonly CloudProvider[] = [
  {
    id: "openrouter", label: "OpenRouter", keyMember: "openrouterKey", placeholder: "sk-or-...",
    whereToGet: "openrouter.ai/keys", models: [], defaultModel: null,
  },
  {
    id: "anthropic", label: "Claude", keyMember: "anthropicKey", placeholder: "sk-ant-...",
    whereToGet: "console.anthropic.com",
    models: [
      { id: "claude-sonnet-4-5", label: "Claude Sonnet 4.5 (recommended)" },
      { id: "claude-haiku-4-5", label: "Claude Haiku 4.5" },
      { id: "claude-opus-4-1", label: "Claude Opus 4.1" },
    ],
    defaultModel: "claude-sonnet-4-5",
  },
  {
    id: "openai", label: "ChatGPT", keyMember: "openaiKey", placeholder: "sk-...",
    whereToGet: "platform.openai.com/api-keys",
    models: [
      { id: "gpt-5-mini", label: "GPT-5 mini (recommended)" },
      { id: "gpt-5", label: "GPT-5" },
      { id: "gpt-4.1", label: "GPT-4.1" },
    ],
    defaultModel: "gpt-5-mini",
  },
];

/** What a key save sends: the provider, its key, and the model it runs. */
export function keySettings(provider: CloudProvider, key: string, model: string | null) {
  return {
    cloudProvider: provider.id,
    [provider.keyMember]: key.trim(),
    engineChosen: true,
    cloudModel: provider.id === "openrouter" ? DEFAULT_OPENROUTER_MODEL : model ?? provider.defaultModel,
  };
}
