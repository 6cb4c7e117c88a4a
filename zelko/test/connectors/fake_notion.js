// A small Notion API on 127.0.0.1 for the Notion connector tests: search
// over the pages shared with the integration, block children in pages of
// two, and the token check. Only the one integration token is let in.
import http from "node:http";

export async function fakeNotion(t, { token }) {
  const pages = new Map();
  const blocks = new Map();
  const requests = [];
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://notion");
    const send = (status, body) => {
      res.writeHead(status, { "content-type": "application/json" });
      res.end(JSON.stringify(body));
    };
    requests.push(url.pathname);
    if (req.headers.authorization !== `Bearer ${token}` || !req.headers["notion-version"])
      return send(401, { object: "error", code: "unauthorized", message: "API token is invalid." });
    if (url.pathname === "/v1/users/me") return send(200, { object: "user", type: "bot" });
    if (req.method === "POST" && url.pathname === "/v1/search") {
      const results = [...pages.values()].sort((a, b) => b.last_edited_time.localeCompare(a.last_edited_time));
      return send(200, { object: "list", results, has_more: false, next_cursor: null });
    }
    const match = /^\/v1\/blocks\/([^/]+)\/children$/.exec(url.pathname);
    if (req.method === "GET" && match && blocks.has(match[1])) {
      const all = blocks.get(match[1]);
      const from = Number(url.searchParams.get("start_cursor") ?? 0);
      const more = from + 2 < all.length;
      return send(200, { object: "list", results: all.slice(from, from + 2), has_more: more,
        next_cursor: more ? String(from + 2) : null });
    }
    send(404, { object: "error", code: "object_not_found" });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return {
    url: `http://127.0.0.1:${server.address().port}/v1`,
    requests,
    // A page with its title and blocks, given as [type, text, children?].
    page(id, title, content, edited = new Date().toISOString()) {
      pages.set(id, { object: "page", id, last_edited_time: edited, archived: false,
        properties: { Name: { type: "title", title: [{ plain_text: title }] } } });
      const add = (parent, list) => blocks.set(parent, list.map(([type, text, children], n) => {
        const blockId = `${parent}-${n}`;
        if (children) add(blockId, children);
        return { object: "block", id: blockId, type, has_children: Boolean(children),
          [type]: { rich_text: [{ plain_text: text }] } };
      }));
      add(id, content);
    },
  };
}
