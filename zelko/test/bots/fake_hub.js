// A stand-in for the model hub's API on 127.0.0.1: each model of `models`
// (by repository) answers its info with the files' sizes and, when it has
// one, its tokenizer config; a model marked `gated` is refused, any other
// repository is not found.
import { startFakeServer } from "../models/fakes.js";

export function fakeHub(t, models) {
  const handlers = {};
  for (const [repo, model] of Object.entries(models)) {
    handlers[`GET /api/models/${repo}?blobs=true`] = () =>
      model.gated ? { status: 401, body: { error: "Access to this model is restricted." } } : { id: repo, ...model.info };
    if (model.tokenizer) handlers[`GET /${repo}/resolve/main/tokenizer_config.json`] = () => model.tokenizer;
  }
  return startFakeServer(t, handlers);
}

export const shards = (count, bytes, name = "model") =>
  Array.from({ length: count }, (_, i) => ({ rfilename: `${name}-${i + 1}.safetensors`, size: bytes }));
