// Where the models run: the local model servers' usual addresses and the
// cloud providers' APIs. `context.endpoints` replaces the cloud addresses in
// tests; the local addresses are settings.
export const DEFAULT_OLLAMA_HOST = "http://127.0.0.1:11434";
export const DEFAULT_LMSTUDIO_HOST = "http://127.0.0.1:1234";

export const CLOUD_PROVIDERS = {
  openrouter: { label: "OpenRouter", api: "openai", baseUrl: "https://openrouter.ai/api/v1", keyMember: "openrouterKey" },
  anthropic: { label: "Claude", api: "anthropic", baseUrl: "https://api.anthropic.com/v1", keyMember: "anthropicKey" },
  openai: {
    label: "ChatGPT", api: "openai", baseUrl: "https://api.openai.com/v1", keyMember: "openaiKey",
    embedModel: "text-embedding-3-small",
  },
};

export const ANTHROPIC_VERSION = "2023-06-01";

function withScheme(host) {
  if (/^\d{1,5}$/.test(host)) return `http://127.0.0.1:${host}`;
  return /^https?:\/\//i.test(host) ? host : `http://${host}`;
}

export function cleanHost(host) {
  return withScheme(host.trim()).replace(/\/+$/, "");
}

// A model server's address as the user typed it: a bare port is one on this
// machine, a host without a scheme speaks http; anything that does not parse
// as an http address is refused rather than saved.
export function checkedHost(host) {
  const cleaned = cleanHost(host);
  let url;
  try {
    url = new URL(cleaned);
  } catch {
    url = null;
  }
  const port = url?.port === "" ? null : Number(url?.port);
  const numberHost = /^https?:\/\/\d+(?=[:/]|$)/i.test(cleaned);
  if (!url || !/^https?:$/.test(url.protocol) || url.hostname === "" || numberHost || url.pathname !== "/" ||
      url.search || url.hash || (port !== null && !(port >= 1 && port <= 65535)) || url.username || url.password)
    throw new Error(`"${host.trim()}" is not an address of a model server. Give a port such as 11434, or an address such as http://127.0.0.1:11434.`);
  return cleaned;
}

// The Ollama address in use: the one the user set, else OLLAMA_HOST, else the usual one.
export function ollamaHost(settings, env = process.env) {
  if (settings.ollamaHost) return cleanHost(settings.ollamaHost);
  const fromEnv = (env.OLLAMA_HOST ?? "").trim();
  return fromEnv ? cleanHost(fromEnv) : DEFAULT_OLLAMA_HOST;
}

export function lmstudioHost(settings) {
  return settings.lmstudioHost ? cleanHost(settings.lmstudioHost) : DEFAULT_LMSTUDIO_HOST;
}

export function cloudEndpoint(provider, context) {
  const preset = CLOUD_PROVIDERS[provider];
  if (!preset) return null;
  return { ...preset, ...(context.endpoints?.[provider] ?? {}) };
}

// The headers that carry a provider key.
export function keyHeaders(api, key) {
  if (!key) return {};
  return api === "anthropic" ? { "x-api-key": key, "anthropic-version": ANTHROPIC_VERSION } : { Authorization: `Bearer ${key}` };
}

export function isLoopback(host) {
  try {
    const name = new URL(host).hostname;
    return name === "127.0.0.1" || name === "localhost" || name === "[::1]" || name.startsWith("127.");
  } catch {
    return false;
  }
}
