// LinkedIn posts through a local stand-in of LinkedIn's API: the member of
// the token, its public published posts page by page, and the refusals.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import { eachEngine } from "./harness.js";

const TOKEN = "member-token";

function element(n, overrides = {}) {
  return { id: `urn:li:share:${n}`, commentary: `Post number ${n}`, publishedAt: Date.UTC(2026, 0, 1) + n * 60_000,
    visibility: "PUBLIC", lifecycleState: "PUBLISHED", ...overrides };
}

// Member "m-1" with vanity name "ada-bakes": 52 public posts, one for
// connections only and one draft, in pages of the count asked for.
let linkedinApi;
before(async () => {
  const elements = [
    ...Array.from({ length: 52 }, (_, n) => element(n)),
    element(90, { visibility: "CONNECTIONS" }),
    element(91, { lifecycleState: "DRAFT" }),
  ];
  const asked = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://x");
    asked.push({ path: url.pathname, query: Object.fromEntries(url.searchParams), version: req.headers["linkedin-version"] ?? null });
    const reply = (status, value) => {
      res.writeHead(status, { "content-type": "application/json" });
      res.end(JSON.stringify(value));
    };
    if (req.headers.authorization !== `Bearer ${TOKEN}` || req.headers["x-restli-protocol-version"] !== "2.0.0")
      return reply(401, { message: "Invalid access token" });
    if (url.pathname === "/v2/me") return reply(200, { id: "m-1", vanityName: "ada-bakes" });
    if (url.pathname === "/rest/posts" && url.searchParams.get("author") === "urn:li:person:m-1") {
      const start = Number(url.searchParams.get("start"));
      const count = Number(url.searchParams.get("count"));
      return reply(200, { elements: elements.slice(start, start + count), paging: { start, count } });
    }
    reply(404, { message: "not found" });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  linkedinApi = { url: `http://127.0.0.1:${server.address().port}`, asked, close: () => new Promise((r) => server.close(r)) };
});
after(() => linkedinApi.close());

eachEngine((env) => {
  const settings = (accessToken) => ({ linkedin: { apiUrl: linkedinApi.url, accessToken, version: "202405" } });

  test("the public posts of the token's member are read page by page", async () => {
    const server = await env.start({ settings: settings(TOKEN) });
    const token = await env.signUp(server, "ada@linkedin.test");
    linkedinApi.asked.length = 0;
    const answer = await server.call("POST", "/v1/linkedin/posts", { token, body: { username: "Ada-Bakes" } });
    assert.equal(answer.status, 200);
    assert.equal(answer.body.posts.length, 52);
    assert.deepEqual(answer.body.posts[1], {
      id: "urn:li:share:1", text: "Post number 1", postedAt: "2026-01-01T00:01:00.000Z",
      url: "https://www.linkedin.com/feed/update/urn%3Ali%3Ashare%3A1/",
    });
    assert.deepEqual(linkedinApi.asked.map((a) => [a.path, a.query.start ?? null, a.version]),
      [["/v2/me", null, null], ["/rest/posts", "0", "202405"], ["/rest/posts", "50", "202405"]]);

    // Each read spends the one token's LinkedIn quota, so an account's reads are bounded.
    for (let n = 1; n < 20; n += 1) await server.call("POST", "/v1/linkedin/posts", { token, body: { username: "someone-else" } });
    const over = await server.call("POST", "/v1/linkedin/posts", { token, body: { username: "ada-bakes" } });
    assert.deepEqual([over.status, over.body.error], [429, "too many attempts, try again later"]);
  });

  test("refusals: not set up, no session, another member, a token LinkedIn refuses", async () => {
    const table = [
      [settings(""), "ada-bakes", true, 503, "LinkedIn reading is not set up on this team server"],
      [settings(TOKEN), "ada-bakes", false, 401, null],
      [settings(TOKEN), "someone-else", true, 403, "this team server reads the LinkedIn posts of another member"],
      [settings(TOKEN), "", true, 400, "username must not be empty"],
      [settings("revoked"), "ada-bakes", true, 502, "LinkedIn refused this team server's access token"],
    ];
    for (const [config, username, signedIn, status, error] of table) {
      const server = await env.start({ settings: config });
      const token = signedIn ? await env.signUp(server, `u${status}@linkedin.test`) : undefined;
      const answer = await server.call("POST", "/v1/linkedin/posts", { token, body: { username } });
      assert.equal(answer.status, status, `${username} ${status}`);
      if (error) assert.equal(answer.body.error, error);
    }
  });
});
