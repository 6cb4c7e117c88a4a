// A small stand-in for the model hub's HTTP API on 127.0.0.1: the models
// listing (search text, most downloaded first) and a repository's file
// tree. `repos` maps a repository id to { downloads, files: { path: bytes } };
// `refuse` maps a path to the status it answers instead.
import { startFakeServer } from "../models/fakes.js";

export const GB = 1_073_741_824;

function hubAnswer(repos, refuse, url) {
  if (refuse[url.pathname]) return { status: refuse[url.pathname], body: { error: "refused" } };
  if (url.pathname === "/api/models") {
    const search = (url.searchParams.get("search") ?? "").toLowerCase();
    return Object.entries(repos)
      .filter(([id]) => id.toLowerCase().includes(search))
      .sort(([, a], [, b]) => b.downloads - a.downloads)
      .slice(0, Number(url.searchParams.get("limit") ?? 1000))
      .map(([id, { downloads }]) => ({ _id: `x${id.length}`, id, modelId: id, downloads, tags: ["gguf"] }));
  }
  const tree = /^\/api\/models\/(.+)\/tree\/main$/.exec(url.pathname);
  const repo = tree && repos[decodeURIComponent(tree[1])];
  if (!repo) return { status: 404, body: { error: "Repository not found" } };
  return Object.entries(repo.files).map(([path, size]) => ({ type: "file", path, size, lfs: { size } }));
}

// `requests` are the addresses asked, as URLs.
export async function fakeHub(t, repos, { refuse = {} } = {}) {
  const fake = await startFakeServer(t, { "*": (request) => hubAnswer(repos, refuse, new URL(request.url, "http://hub")) });
  return {
    url: fake.url,
    get requests() {
      return fake.requests.map((request) => new URL(request.url, "http://hub"));
    },
  };
}

// fakeHubModels: a stand-in for the model hub's API on 127.0.0.1: each model of `models`
// (by repository) answers its info with the files' sizes and, when it has
// one, its tokenizer config; a model marked `gated` is refused, any other
// repository is not found.
export function fakeHubModels(t, models) {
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
