// RunPod's GraphQL API, asked with the user's key. The address is a setting
// of the environment (TAVRO_RUNPOD_API) so a test can point it at a local
// stand-in. The key travels in the Authorization header, never in the
// address, and no answer or error text carries it back.
import { requestJson, withoutKey } from "../../models/http.js";

export const RUNPOD_API = "https://api.runpod.io/graphql";
const RUNPOD_TIMEOUT_MS = 10_000;
const NAME = "RunPod";
const REFUSAL = /unauthori[sz]ed|api key/i;

export function runpodAddress(context) {
  const env = context.env ?? process.env;
  return env.TAVRO_RUNPOD_API || RUNPOD_API;
}

const problem = (code, message, hint) => ({ ok: false, error: { code, message, hint } });

// { ok: true, data } or { ok: false, error: { code, message, hint } } with
// the code "refused" (the key is not taken), "unreachable" or "failed".
export async function runpodQuery(context, key, query, variables = {}) {
  let answer;
  try {
    answer = await requestJson(runpodAddress(context), {
      method: "POST",
      headers: { Authorization: `Bearer ${key}` },
      body: { query, variables },
      timeoutMs: RUNPOD_TIMEOUT_MS,
      name: NAME,
    });
  } catch {
    return problem("unreachable", "RunPod isn't answering.", "Check your internet connection, then try again.");
  }
  const first = answer.reply?.errors?.[0]?.message;
  // GraphQL may refuse a key inside a 200 answer, in its errors.
  if (answer.status === 401 || answer.status === 403 || (typeof first === "string" && REFUSAL.test(first)))
    return problem("refused", "RunPod refused the key.", "Create a key in RunPod's settings with All ticked, then paste it again.");
  if (!answer.ok || typeof first === "string" || !answer.reply?.data) {
    const detail = typeof first === "string" && first !== "" ? first : `status ${answer.status}`;
    return problem("failed", `RunPod answered with an error: ${withoutKey(detail, key)}.`, "Try again in a minute.");
  }
  return { ok: true, data: answer.reply.data };
}

// { ok: true, balance } in dollars of credit left, or the query's failure.
export async function runpodBalance(context, key) {
  const answer = await runpodQuery(context, key, "query Balance { myself { clientBalance } }");
  if (!answer.ok) return answer;
  const balance = Number(answer.data.myself?.clientBalance);
  if (!Number.isFinite(balance)) return problem("failed", "RunPod did not say how much credit is left.", "Try again in a minute.");
  return { ok: true, balance };
}

const STOCK = { High: "in", Medium: "in", Low: "low" };

// The GPU types RunPod rents one at a time: { ok, gpus: [{ id, name,
// memory, price, stock }] }, the price in dollars an hour, the stock "in",
// "low" or "out".
export async function runpodGpuTypes(context, key) {
  const answer = await runpodQuery(
    context,
    key,
    "query GpuTypes { gpuTypes { id displayName memoryInGb securePrice lowestPrice(input: { gpuCount: 1 }) { stockStatus } } }",
  );
  if (!answer.ok) return answer;
  const gpus = (answer.data.gpuTypes ?? [])
    .filter((g) => typeof g?.id === "string" && Number(g.memoryInGb) > 0 && Number(g.securePrice) > 0)
    .map((g) => ({
      id: g.id,
      name: typeof g.displayName === "string" && g.displayName ? g.displayName : g.id,
      memory: Number(g.memoryInGb),
      price: Number(g.securePrice),
      stock: STOCK[g.lowestPrice?.stockStatus] ?? "out",
    }));
  return { ok: true, gpus };
}
