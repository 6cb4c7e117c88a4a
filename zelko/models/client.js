// One chat turn with the configured model: Ollama's chat API, the
// OpenAI-compatible chat completions of LM Studio, OpenRouter and OpenAI,
// Anthropic's messages API, or a linked AI command-line tool. Answers the
// reply's text or throws.
import { CLI_TIMEOUT_MS, runCliTurn } from "./cli_model.js";
import { modelError, requestJson, replyError } from "./http.js";
import { keyHeaders } from "./providers.js";

const setting = Number(process.env.TAVRO_CHAT_TIMEOUT_MS);
export const CHAT_TIMEOUT_MS = Number.isFinite(setting) && setting > 0 ? setting : 80_000;

function request(config, system, prompt) {
  const messages = [
    { role: "system", content: system },
    { role: "user", content: prompt },
  ];
  if (config.api === "ollama")
    return {
      url: `${config.baseUrl}/api/chat`,
      body: { model: config.model, messages, stream: false },
      read: (reply) => reply?.message?.content,
    };
  if (config.api === "anthropic")
    return {
      url: `${config.baseUrl}/messages`,
      body: { model: config.model, system, messages: messages.slice(1), max_tokens: 1024 },
      read: (reply) => reply?.content?.find?.((part) => part.type === "text")?.text,
    };
  return {
    url: `${config.baseUrl}/chat/completions`,
    body: { model: config.model, messages, stream: false },
    read: (reply) => reply?.choices?.[0]?.message?.content,
  };
}

// `context` carries the seams a command-line tool runs through.
export async function chat(config, { system, prompt, timeoutMs }, context = {}) {
  if (config.api === "cli")
    return runCliTurn(context, { ai: config.provider, file: config.file, model: null }, { system, prompt, timeoutMs: timeoutMs ?? CLI_TIMEOUT_MS });
  return httpChat(config, { system, prompt, timeoutMs: timeoutMs ?? CHAT_TIMEOUT_MS });
}

async function httpChat(config, { system, prompt, timeoutMs }) {
  const { url, body, read } = request(config, system, prompt);
  const answer = await requestJson(url, {
    method: "POST",
    headers: keyHeaders(config.api, config.key),
    body,
    timeoutMs,
    name: `the ${config.provider} model`,
  });
  if (!answer.ok) {
    const busy = answer.status === 429 || answer.status >= 500;
    throw modelError(`the ${config.provider} model failed: ${replyError(answer, config.key)}`, busy ? "MODEL_BUSY" : "MODEL_REFUSED");
  }
  const content = read(answer.reply);
  if (typeof content !== "string") throw new Error(`the ${config.provider} model gave no text`);
  return content.trim();
}
