// Whether a model fits a GPU: the files each compression takes, the GPU
// memory it needs with room for a chat's context, how well each GPU type
// holds it, the GPU picked for the user, a rough speed and wake time.
// Rough guides from the weights' size, not measurements.

export const QUANTS = ["q4", "q8", "full"];
const BYTES_PER_PARAM = { q4: 0.6, q8: 1.05 };
// Room for the runtime and a short context on top of the weights.
const RUNTIME_GB = 2;
const CONTEXT_SHARE = 0.2;
// Room for long chats that makes a fit "well" rather than "tight".
const LONG_CHAT_SHARE = 0.25;
const LONG_CHAT_MIN_GB = 4;
// Reading a model's weights off the network disk, and starting the engine.
const LOAD_GB_PER_S = 0.5;
const START_S = 20;
// Decoding reads every weight once a token; a typical GPU reads about this
// much a second, and a word is about 1.3 tokens.
const READ_GB_PER_S = 900;
const WORDS_PER_TOKEN = 0.75;
const EXPENSIVE_PER_HOUR = 2;

const tenth = (n) => Math.round(n * 10) / 10;

// The compressions a model can be set up in: a model published compressed
// (or as a GGUF file) runs as it is.
export function quantsOf(model) {
  return model.format === "gguf" || model.prequant ? ["full"] : QUANTS;
}

export function filesGb(model, quant) {
  if (quant === "full" || !BYTES_PER_PARAM[quant]) return model.weights_gb;
  return tenth(Math.min(model.weights_gb, model.params_b * BYTES_PER_PARAM[quant]));
}

export function needGb(files) {
  return Math.ceil(files * (1 + CONTEXT_SHARE) + RUNTIME_GB);
}

export function fitOf(need, memory) {
  if (memory < need) return "small";
  return memory >= need + Math.max(LONG_CHAT_MIN_GB, need * LONG_CHAT_SHARE) ? "well" : "tight";
}

const FIT_RANK = { well: 0, tight: 1 };

// The cheapest GPU in stock that fits well, else the cheapest that fits.
export function pickGpu(rows) {
  const usable = rows.filter((row) => row.fit !== "small" && row.stock_any !== "out");
  usable.sort((a, b) => FIT_RANK[a.fit] - FIT_RANK[b.fit] || a.price - b.price);
  return usable[0]?.id ?? null;
}

// One compression's GPU options and pick, for `gpus` as RunPod lists them.
export function fitFor(model, quant, gpus) {
  const files = filesGb(model, quant);
  const need = needGb(files);
  const speed = Math.max(1, Math.round((READ_GB_PER_S / Math.max(files, 0.1)) * WORDS_PER_TOKEN));
  const rows = gpus
    .map((gpu) => ({
      id: gpu.id,
      name: gpu.name,
      memory: gpu.memory,
      fit: fitOf(need, gpu.memory),
      stock: gpu.stock,
      stock_any: gpu.stock,
      price: gpu.price,
      speed,
    }))
    .sort((a, b) => a.price - b.price || a.memory - b.memory);
  return { rows, rec: pickGpu(rows), need_gb: need, wake_s: Math.round(START_S + files / LOAD_GB_PER_S), files_gb: files };
}

// The compression suggested: the asked one when offered, else the first of
// 8-bit, full and 4-bit whose pick fits well, else the first with a pick.
export function suggestedQuant(quants, by, asked) {
  if (quants.includes(asked)) return asked;
  const order = ["q8", "full", "q4"].filter((q) => quants.includes(q));
  const fitsWell = (q) => by[q].rows.find((row) => row.id === by[q].rec)?.fit === "well";
  return order.find(fitsWell) ?? order.find((q) => by[q].rec) ?? order.at(-1);
}

function dollars(n) {
  return `$${n.toFixed(2)}`;
}

// Too big for any one GPU, or dear to keep awake; null when neither.
export function fitWarning(model, by, quant) {
  const smallest = Math.min(...Object.values(by).map((fit) => fit.need_gb));
  if (Object.values(by).every((fit) => fit.rows.every((row) => row.fit === "small")))
    return {
      code: "too_big",
      message: `${model.name} needs about ${smallest} GB of GPU memory, more than one RunPod GPU has.`,
      hint: "Try a smaller model of the same family, or add it as an API model.",
    };
  const picked = by[quant].rows.find((row) => row.id === by[quant].rec);
  if (picked && picked.price > EXPENSIVE_PER_HOUR)
    return {
      code: "expensive",
      message: `Awake, it costs ${dollars(picked.price)} an hour on ${picked.name}.`,
      hint: "A smaller model of the same family wakes faster and costs less.",
    };
  return null;
}
