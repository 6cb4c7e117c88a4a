// A small stand-in for the model hub's HTTP API on 127.0.0.1: the models
// listing (search text, most downloaded first) and a repository's file
// tree. `repos` maps a repository id to { downloads, files: { path: bytes } };
// `refuse` maps a path to the status it answers instead.
import http from "node:http";
import { startFakeServer } from "../models/fakes.js";

export const GB = 1_073_741_824;

export async function fakeHub(t, repos, { refuse = {} } = {}) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://hub");
    requests.push(url);
    const send = (status, value) => {
      res.writeHead(status, { "Content-Type": "application/json" });
      res.end(JSON.stringify(value));
    };
    if (refuse[url.pathname]) return send(refuse[url.pathname], { error: "refused" });
    if (url.pathname === "/api/models") {
      const search = (url.searchParams.get("search") ?? "").toLowerCase();
      const listed = Object.entries(repos)
        .filter(([id]) => id.toLowerCase().includes(search))
        .sort(([, a], [, b]) => b.downloads - a.downloads)
        .slice(0, Number(url.searchParams.get("limit") ?? 1000))
        .map(([id, { downloads }]) => ({ _id: `x${id.length}`, id, modelId: id, downloads, tags: ["gguf"] }));
      return send(200, listed);
    }
    const tree = /^\/api\/models\/(.+)\/tree\/main$/.exec(url.pathname);
    const repo = tree && repos[decodeURIComponent(tree[1])];
    if (!repo) return send(404, { error: "Repository not found" });
    send(200, Object.entries(repo.files).map(([path, size]) => ({ type: "file", path, size, lfs: { size } })));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  }));
  return { url: `http://127.0.0.1:${server.address().port}`, requests };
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
