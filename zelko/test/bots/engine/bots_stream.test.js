import { test } from "node:test";
import assert from "node:assert/strict";
import { botsFixture, follow, ollamaModel, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";
import { streamTurn } from "../../../bots/engine/stream.js";
import { TOOL_LIST } from "../../../bots/engine/tools.js";

for (const [api, settings] of [
  ["OpenAI-compatible", openaiModel],
  ["Ollama", ollamaModel],
]) {
  test(`a send streams the ${api} model's text through bots_wait in order and ends`, async (t) => {
    const model = await startStreamModel([{ text: ["Hel", "lo ", "there"] }]);
    t.after(model.close);
    const { call, useModel } = botsFixture(t);
    useModel(settings(model.url));
    const { bot } = await call("bots_ensure_standard");
    const sent = await call("bots_send", { id: bot.id, text: "Hey, can you please check the invoices from March?" });
    assert.equal(sent.message.text, "Hey, can you please check the invoices from March?");

    const events = await follow(call, sent.run.id);
    const types = events.map((e) => e.type);
    assert.equal(types[0], "start");
    assert.deepEqual(
      events.filter((e) => e.type === "text").map((e) => e.data.delta),
      ["Hel", "lo ", "there"],
    );
    assert.deepEqual(types.slice(-2), ["title", "end"]);
    assert.deepEqual(
      events.map((e) => e.seq),
      events.map((_, i) => i + 1),
    );
    assert.equal(events.at(-2).data.title, "Check the invoices from March");

    const messages = await call("bots_messages", { id: bot.id, limit: 120 });
    const reply = messages.at(-1);
    assert.equal(reply.text, "Hello there");
    assert.equal(reply.id, events[0].data.message_id);
    assert.equal(reply.data.streaming, false);
    assert.equal(reply.data.status, "done");
    const request = model.requests[0].body;
    assert.equal(request.stream, true);
    assert.equal(request.messages.at(-1).content, "Hey, can you please check the invoices from March?");
    assert.ok(request.tools.some((tool) => tool.function.name === "write_file"));
    assert.equal((await call("bots_runstate", { id: bot.id })).live, null);
  });
}

test("every API's tool calls come back whole, and tool results go back in that API's form", async (t) => {
  const call = { name: "write_file", arguments: { path: "a.md", content: "x".repeat(50) } };
  const model = await startStreamModel(() => ({ text: ["Sure. "], tools: [call] }));
  t.after(model.close);
  const history = [
    { role: "system", content: "Be brief." },
    { role: "user", content: "Write a.md" },
    { role: "assistant", content: "", tool_calls: [{ id: "c1", ...call }] },
    { role: "tool", tool_call_id: "c1", name: "write_file", content: "Wrote a.md" },
  ];
  const configs = {
    ollama: { api: "ollama", baseUrl: model.url },
    openai: { api: "openai", baseUrl: `${model.url}/v1` },
    anthropic: { api: "anthropic", baseUrl: `${model.url}/v1`, key: "test-key" },
  };
  for (const [api, config] of Object.entries(configs)) {
    const texts = [];
    const turn = await streamTurn(
      { ...config, provider: api, model: "m" },
      { messages: history, tools: TOOL_LIST, onText: (d) => texts.push(d) },
    );
    assert.deepEqual(texts, ["Sure. "], api);
    assert.deepEqual(
      turn.toolCalls.map((c) => [c.name, c.arguments]),
      [[call.name, call.arguments]],
      api,
    );
  }
  const [ollama, openai, anthropic] = model.requests;
  assert.deepEqual(ollama.body.messages.at(-1), { role: "tool", content: "Wrote a.md", tool_name: "write_file" });
  assert.deepEqual(openai.body.messages.at(-1), { role: "tool", tool_call_id: "c1", content: "Wrote a.md" });
  assert.equal(openai.body.messages.at(-2).tool_calls[0].function.arguments, JSON.stringify(call.arguments));
  assert.deepEqual(anthropic.body.messages.at(-1), {
    role: "user",
    content: [{ type: "tool_result", tool_use_id: "c1", content: "Wrote a.md" }],
  });
  assert.equal(anthropic.body.system, "Be brief.");
  assert.equal(anthropic.headers["x-api-key"], "test-key");
});

test("the time-out counts silence between chunks, not the length of the answer", async (t) => {
  const slow = await startStreamModel(() => ({ text: ["a", "b", "c", "d", "e", "f"], delayMs: 150 }));
  const stuck = await startStreamModel(() => ({ text: ["a", "b"], hold: true }));
  t.after(slow.close);
  t.after(stuck.close);
  const config = (url) => ({ api: "ollama", baseUrl: url, provider: "ollama", model: "m" });
  const ask = { messages: [{ role: "user", content: "Go" }], tools: [], timeoutMs: 500 };
  const started = Date.now();
  const turn = await streamTurn(config(slow.url), ask);
  assert.equal(turn.text, "abcdef");
  assert.ok(Date.now() - started > 500, "the whole answer took longer than the time-out");
  await assert.rejects(streamTurn(config(stuck.url), ask), /the ollama model (stopped answering|timed out)/);
});

test("the words of each round of a reply start a paragraph of their own", async (t) => {
  const write = { name: "write_file", arguments: { path: "list.md", content: "- oat milk\n" } };
  const model = await startStreamModel([{ text: ["I'll update the list."], tools: [write] }, { text: ["Done: ", "list.md has oat milk."] }]);
  t.after(model.close);
  const { call, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_ensure_standard");
  await call("bots_update", { id: bot.id, patch: { skip_approvals: true } });
  const sent = await call("bots_send", { id: bot.id, text: "Swap the milk for oat milk" });
  const events = await follow(call, sent.run.id);
  const streamed = events.filter((e) => e.type === "text").map((e) => e.data.delta).join("");
  const reply = (await call("bots_messages", { id: bot.id, limit: 120 })).at(-1);
  assert.equal(reply.text, "I'll update the list.\n\nDone: list.md has oat milk.");
  assert.equal(streamed, reply.text, "the page's live text is the stored reply");
});
