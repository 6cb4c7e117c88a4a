// The cloud providers a key can be brought for, their model presets, and the
// settings patch that saves a key.
import { keyHolderText } from "../ui/platformWording";

export type ProviderId = "openrouter" | "anthropic" | "openai";
export type ProviderPreset = {
  id: ProviderId; label: string; tag?: string; keyMember: "openrouterKey" | "anthropicKey" | "openaiKey";
  defaultModelLabel: string; placeholder: string; keyPage: string; keyPageText: string; billingPage: string; billingText: string;
};

export const PROVIDER_PRESETS: readonly ProviderPreset[] = [
  {
    id: "openrouter", label: "OpenRouter", tag: "Recommended", keyMember: "openrouterKey", defaultModelLabel: "DeepSeek V4 Flash",
    placeholder: "sk-or-...", keyPage: "https://openrouter.ai/keys", keyPageText: "openrouter.ai/keys",
    billingPage: "https://openrouter.ai/credits", billingText: "openrouter.ai/credits",
  },
  {
    id: "anthropic", label: "Claude", keyMember: "anthropicKey", defaultModelLabel: "Claude Sonnet 4.6",
    placeholder: "sk-ant-...", keyPage: "https://console.anthropic.com/settings/keys", keyPageText: "console.anthropic.com",
    billingPage: "https://console.anthropic.com/settings/billing", billingText: "console.anthropic.com billing",
  },
  {
    id: "openai", label: "ChatGPT", keyMember: "openaiKey", defaultModelLabel: "GPT-5.4",
    placeholder: "sk-...", keyPage: "https://platform.openai.com/api-keys", keyPageText: "platform.openai.com/api-keys",
    billingPage: "https://platform.openai.com/settings/organization/billing", billingText: "platform.openai.com billing",
  },
];

export const DEFAULT_CLOUD_MODEL = "deepseek/deepseek-v4-flash";

export const providerPreset = (id: unknown): ProviderPreset =>
  PROVIDER_PRESETS.find((p) => p.id === id) ?? PROVIDER_PRESETS[0];

export type ModelPreset = { provider: ProviderId; id: string; label: string; tier: string; note: string; recommended?: boolean };

const BUDGET = ["Budget", "Cheapest, fine for simple notes"] as const;
const BALANCED = ["Balanced", "Best quality-for-cost"] as const;
const BEST = ["Best quality", "Sharpest memories, costs more"] as const;
const preset = (provider: ProviderId, id: string, label: string, [tier, note]: readonly [string, string], recommended = false) =>
  ({ provider, id, label, tier, note, recommended });

export const MODEL_PRESETS: readonly ModelPreset[] = [
  preset("anthropic", "claude-haiku-4-5", "Claude Haiku 4.5", BUDGET),
  preset("anthropic", "claude-sonnet-4-6", "Claude Sonnet 4.6", BALANCED, true),
  preset("anthropic", "claude-opus-4-8", "Claude Opus 4.8", BEST),
  preset("openai", "gpt-5.4-mini", "GPT-5.4 mini", BUDGET),
  preset("openai", "gpt-5.4", "GPT-5.4", BALANCED, true),
  preset("openai", "gpt-5.5", "GPT-5.5", BEST),
];

export const modelPresetsOf = (provider: string) => MODEL_PRESETS.filter((m) => m.provider === provider);

export function recommendedModel(provider: string): string | null {
  const list = modelPresetsOf(provider);
  return (list.find((m) => m.recommended) ?? list[0])?.id ?? null;
}

export type CloudStatus = {
  aiMode?: string; cloudProvider?: string; cloudModel?: string | null; keyHint?: string;
  hasOpenrouterKey?: boolean; hasAnthropicKey?: boolean; hasOpenaiKey?: boolean; unavailable?: boolean;
  keyStore?: "keyring" | "file" | null; keyStores?: Record<string, "keyring" | "file" | null>;
};

/** Where the saved key of a provider is kept, in words; null when the answer does not say. */
export function keyPlace(status: CloudStatus | null, provider: string, keyring: string): string | null {
  return keyHolderText(status?.keyStores?.[provider] ?? (status?.cloudProvider === provider ? status?.keyStore : null), keyring);
}

export function hasSavedKey(status: CloudStatus | null, provider: string): boolean {
  if (!status) return false;
  if (provider === "anthropic") return status.hasAnthropicKey === true;
  if (provider === "openai") return status.hasOpenaiKey === true;
  return status.hasOpenrouterKey === true;
}

/** The settings patch that saves a typed key for a provider. */
export function keySavePatch(provider: ProviderId, key: string, status: CloudStatus | null): Record<string, unknown> {
  const patch: Record<string, unknown> = { aiMode: "cloud", cloudProvider: provider, [providerPreset(provider).keyMember]: key };
  if (provider === "openrouter" && !status?.cloudModel) patch.cloudModel = DEFAULT_CLOUD_MODEL;
  return patch;
}

// Grok's command-line tool cannot be started with its command tools off, so
// our server gives it no notes and it cannot build the memory.
export const SUBSCRIPTION_ENGINES = [
  { id: "claude_code", label: "Claude Code" },
  { id: "codex", label: "ChatGPT (Codex)" },
] as const;
