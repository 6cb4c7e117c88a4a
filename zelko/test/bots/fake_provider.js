// A stand-in for an OpenAI-compatible model provider on 127.0.0.1: its
// model list, short chat answers (with a tool call when offered a tool, if
// `usesTools`) and streamed chat turns that end with a usage report. With
// `key` set, every call without that key is refused, and the refusal quotes
// the key it was given, as some providers do; a model it does not list is
// not found.
import { startFakeServer } from "../models/fakes.js";

export function fakeProvider(
  t,
  { key = null, models = [{ id: "test-model" }], usesTools = true, reply = "Hello from the provider.", usage = null } = {},
) {
  const authorised = (request) => key === null || request.headers.authorization === `Bearer ${key}`;
  const refused = (request) => ({
    status: 401,
    body: { error: { message: `Incorrect API key provided: ${request.headers.authorization?.slice(7)}` } },
  });
  const chat = (request, res) => {
    if (!authorised(request)) return refused(request);
    const { body } = request;
    if (!models.some((m) => m.id === body.model)) return { status: 404, body: { error: { message: `model ${body.model} not found` } } };
    if (!body.stream) {
      const toolCalls = body.tools && usesTools ? [{ id: "c1", type: "function", function: { name: "ping", arguments: "{}" } }] : undefined;
      return { choices: [{ message: { role: "assistant", content: toolCalls ? "" : "OK", tool_calls: toolCalls } }] };
    }
    res.writeHead(200, { "Content-Type": "text/event-stream" });
    res.write(`data: ${JSON.stringify({ choices: [{ delta: { content: reply } }] })}\n\n`);
    if (usage && body.stream_options?.include_usage) res.write(`data: ${JSON.stringify({ choices: [], usage })}\n\n`);
    res.end("data: [DONE]\n\n");
    return undefined;
  };
  return startFakeServer(t, {
    "GET /v1/models": (request) => (authorised(request) ? { data: models } : refused(request)),
    "POST /v1/chat/completions": chat,
  });
}
