import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { routes as served } from "../../../bots/index.js";
import { buildRunner } from "../../../memories/build_runner.js";
import { writeMultilingualVault } from "../../../../bench/multilingual_vault.js";
import { checkedRoutes, eventually } from "../../helpers.js";
import { follow, ollamaModel } from "../bots_fixture.js";
import { memoryHome } from "../../memories/helpers.js";

const botRoutes = checkedRoutes(served);

// An Ollama stand-in: a chat streams its words at once; the memory build's
// first extraction is held until the test lets it go, so the build is
// surely running while the chat is asked.
async function startModel() {
  const requests = [];
  let release;
  const held = new Promise((resolve) => (release = resolve));
  let extractions = 0;
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", async () => {
      const parsed = body === "" ? {} : JSON.parse(body);
      requests.push({ url: req.url, stream: parsed.stream === true });
      if (req.method === "GET") {
        res.writeHead(200, { "Content-Type": "application/json" });
        return res.end(JSON.stringify({ models: [{ name: "test-model" }] }));
      }
      if (parsed.stream) {
        res.writeHead(200, { "Content-Type": "application/x-ndjson" });
        for (const content of ["Hel", "lo"]) res.write(`${JSON.stringify({ message: { role: "assistant", content }, done: false })}\n`);
        return res.end(`${JSON.stringify({ message: { role: "assistant", content: "" }, done: true })}\n`);
      }
      extractions += 1;
      if (extractions === 1) await held;
      res.writeHead(200, { "Content-Type": "application/json" });
      res.end(JSON.stringify({ message: { role: "assistant", content: "[]" }, done: true }));
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    extractions: () => extractions,
    release,
    close: () => {
      release();
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}

test("a chat streams its first words while a memory build runs, and the build goes on after", async (t) => {
  const model = await startModel();
  t.after(model.close);
  const m = memoryHome();
  t.after(() => m.close());
  writeMultilingualVault(m.vault, { count: 24 });
  fs.writeFileSync(path.join(m.dataDir, "local-models.json"), JSON.stringify(ollamaModel(model.url)));
  const call = async (route, params = {}) => botRoutes[route](params, m.context);
  const runner = buildRunner(m.context);

  assert.equal((await m.call("memories_build", { root: m.vault })).started, true);
  assert.ok(await eventually(() => model.extractions() === 1, 60_000), "the build reads its first note");
  const { bot } = await call("bots_ensure_standard");
  const sent = await call("bots_send", { id: bot.id, text: "What does the sync service keep?" });
  const events = await follow(call, sent.run.id);
  const seen = events.map((event) => (event.type === "status" ? `status ${event.data.text}` : event.type));
  assert.deepEqual(seen.slice(0, 4), ["start", "status Thinking", "text", "text"]);
  assert.equal(seen.at(-1), "end");
  // The build was held on its first note from before the ask to after the
  // answer's end: the whole chat ran while it did.
  assert.deepEqual([runner.running(), runner.status().phase, model.extractions()], [true, "running", 1]);
  assert.equal((await call("bots_messages", { id: bot.id, limit: 10 })).at(-1).text, "Hello");

  model.release();
  await runner.finished();
  assert.equal(runner.status().phase, "idle");
  assert.equal(runner.status().done, 24);
});
