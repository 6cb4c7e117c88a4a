// Small model settings views for the AI settings checks, shaped as
// bots_model_get answers them.
export const scaleway = {
  id: "scaleway", name: "Scaleway", own: false, custom: false, group: "in_region", allowed: true, city: "Paris", country_name: "France",
  training: false, retention_short: "Kept 30 days", setup_url: "https://example.com/setup", key_url: "https://example.com/keys", params: [],
  models: [
    { id: "qwen", label: "Qwen 3", allowed: true, recommended: true, origin: "China", price_in: 0.1, price_out: 0.4, currency: "USD" },
    { id: "mistral", label: "Mistral Small", allowed: true, origin: "France", price_in: 0.1, price_out: 0.3, currency: "CHF" },
  ],
};

export const ollama = {
  id: "own-1", name: "Ollama", own: true, custom: false, here: true, local: false, kind: "ollama", origin: "http://127.0.0.1:11434",
  keyless: true, allowed: true, window: null, chat_only: [],
  models: [{ id: "qwen3:8b", label: "qwen3:8b", allowed: true, recommended: true, ctx: 32768, ctx_max: 32768, params: "8B", quant: "Q4_K_M",
    size: 5.2e9, tools_known: true }],
};

export function modelView(patch: Record<string, any> = {}) {
  return {
    settings: { mode: "claude_code", preset: null, model: null, region: null, backup: null, last_test: null, params: {}, ...(patch.settings ?? {}) },
    policy: { locked: false, own_servers_only: false, in_region_only: false, allow_own_servers: true, allowed_regions: [],
      allowed_providers: [], servers: [], set_by: null, ...(patch.policy ?? {}) },
    providers: patch.providers ?? [scaleway],
    keys: patch.keys ?? {},
    default_preset: "scaleway",
    groups: patch.groups ?? [{ id: "in_region", label: "In your region" }],
    destination: patch.destination ?? null,
    suggested_download: patch.suggested_download ?? null,
    downloads: patch.downloads ?? {},
  };
}
