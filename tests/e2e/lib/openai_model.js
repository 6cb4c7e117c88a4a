// A stand-in for an OpenAI-compatible model server on 127.0.0.1 (the kind a
// rented GPU pod or vLLM runs): it lists one model under /v1/models and
// answers /v1/chat/completions at once, calling the ping tool when it is
// offered one. With a key set it refuses requests that do not carry it.
import http from "node:http";

export async function startOpenAiModel({ model = "fake-chat", key = null } = {}) {
  const requests = [];
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      requests.push({ method: req.method, url: req.url, authorization: req.headers.authorization ?? null });
      const send = (status, answer) => {
        res.writeHead(status, { "Content-Type": "application/json" });
        res.end(JSON.stringify(answer));
      };
      if (key && req.headers.authorization !== `Bearer ${key}`) return send(401, { error: { message: "bad key" } });
      if (req.url === "/v1/models") return send(200, { object: "list", data: [{ id: model, object: "model" }] });
      if (req.url !== "/v1/chat/completions") return send(404, { error: { message: "not found" } });
      const asked = body ? JSON.parse(body) : {};
      const message = asked.tools?.length
        ? { role: "assistant", content: "", tool_calls: [{ id: "call_1", type: "function", function: { name: "ping", arguments: "{}" } }] }
        : { role: "assistant", content: "OK" };
      send(200, { id: "c1", object: "chat.completion", model, choices: [{ index: 0, message, finish_reason: "stop" }],
        usage: { prompt_tokens: 5, completion_tokens: 1, total_tokens: 6 } });
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    close: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
