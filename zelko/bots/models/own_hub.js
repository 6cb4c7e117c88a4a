// What the model hub tells about a model before it is set up on a GPU: its
// size in parameters, its weight files and their format, and whether its
// chat template takes tools. The hub and its address are the model finder's.
import { requestJson } from "../../models/http.js";
import { hubBase, isRepoId } from "./model_hub.js";

const HUB_TIMEOUT_MS = 15_000;
const NAME = "Hugging Face";
const PREQUANT = /\b(AWQ|GPTQ|FP8|NVFP4|MXFP4|INT4|INT8|bnb-4bit)\b/i;
const GGUF_QUANT = /\b((?:I?Q\d_[A-Z0-9_]+)|(?:Q\d_\d)|F16|BF16)\b/i;

const problem = (message, hint) => ({ ok: false, error: { code: "failed", message, hint } });

function templateTakesTools(config) {
  const template = config?.chat_template;
  const texts = Array.isArray(template) ? template.map((t) => t?.template) : [template];
  return texts.some((text) => typeof text === "string" && /\btools\b/.test(text));
}

const gb = (bytes) => Math.round((bytes / 1e9) * 10) / 10;

// { ok, model: { name, repo, params_b, tools, format, gguf_quant, prequant,
// weights_gb } } or { ok: false, error }. A GGUF repository counts its
// smallest file: it is the one that would be set up.
export async function hubModel(context, typed) {
  const repo = typeof typed === "string" ? typed.trim() : "";
  if (!isRepoId(repo)) return problem("That is not a Hugging Face model name.", "Use the owner and the name, like Qwen/Qwen3-8B.");
  const base = hubBase(context.env ?? process.env);
  let answer;
  try {
    answer = await requestJson(`${base}/api/models/${repo}?blobs=true`, { timeoutMs: HUB_TIMEOUT_MS, name: NAME });
  } catch (error) {
    return problem(`${error.message}.`, "Check your internet connection, then try again.");
  }
  if (answer.status === 401 || answer.status === 403)
    return problem(`${repo} is private or gated on Hugging Face.`, "Pick an open model, or add it as an API model.");
  if (answer.status === 404) return problem(`Hugging Face has no model ${repo}.`, "Check the name, like Qwen/Qwen3-8B.");
  if (!answer.ok || !answer.reply) return problem(`Hugging Face answered with status ${answer.status}.`, "Try again in a minute.");
  const info = answer.reply;
  const files = (info.siblings ?? []).filter((f) => typeof f?.rfilename === "string" && Number.isFinite(f.size));
  const safetensors = files.filter((f) => f.rfilename.endsWith(".safetensors"));
  const ggufs = files.filter((f) => f.rfilename.endsWith(".gguf")).sort((a, b) => a.size - b.size);
  const gguf = safetensors.length === 0 && ggufs.length > 0;
  if (!gguf && safetensors.length === 0)
    return problem(`${repo} has no weights Tavro can run.`, "Pick a model with safetensors or GGUF files.");
  const weights = gguf ? ggufs[0].size : safetensors.reduce((sum, f) => sum + f.size, 0);
  const counted = Number(gguf ? info.gguf?.total : info.safetensors?.total);
  // Unpublished counts are read from the files at two bytes a parameter.
  const params = Number.isFinite(counted) && counted > 0 ? counted : weights / 2;
  let tools = null;
  if (!gguf) {
    const address = `${base}/${repo}/resolve/main/tokenizer_config.json`;
    const config = await requestJson(address, { timeoutMs: HUB_TIMEOUT_MS, name: NAME }).catch(() => null);
    tools = config?.ok ? templateTakesTools(config.reply) : null;
  }
  const name = repo.slice(repo.indexOf("/") + 1);
  return {
    ok: true,
    model: {
      name,
      repo: isRepoId(info.id) ? info.id : repo,
      params_b: Math.round((params / 1e9) * 10) / 10,
      tools,
      format: gguf ? "gguf" : "safetensors",
      gguf_quant: gguf ? (ggufs[0].rfilename.match(GGUF_QUANT)?.[1]?.toUpperCase() ?? null) : null,
      prequant: gguf ? null : (repo.match(PREQUANT)?.[1] ?? null),
      weights_gb: gb(weights),
    },
  };
}
