// A small stand-in for the model hub's HTTP API on 127.0.0.1: the models
// listing (search text, most downloaded first) and a repository's file
// tree. `repos` maps a repository id to { downloads, files: { path: bytes } };
// `refuse` maps a path to the status it answers instead.
import http from "node:http";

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
