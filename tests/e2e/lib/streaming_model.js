// A stand-in for an Ollama server on 127.0.0.1 that streams its chat answers
// as JSON lines: each chat request takes the next scripted turn
// { text: [pieces], tools: [{ name, arguments }], hold }, or the turn a
// function makes of the request's body. A held turn sends
// its first piece and waits for release(). The program's probes of the
// server (model list, version) get a plain answer naming the model.
import http from "node:http";

function chatLines(turn) {
  const lines = (turn.text ?? []).map((piece) => ({ message: { role: "assistant", content: piece }, done: false }));
  if (turn.tools?.length)
    lines.push({ message: { role: "assistant", content: "", tool_calls: turn.tools.map((c) => ({ function: c })) }, done: false });
  lines.push({ message: { role: "assistant", content: "" }, done: true });
  return lines.map((line) => `${JSON.stringify(line)}\n`);
}

export async function startStreamingModel(turns, model = "fake-chat") {
  const requests = [];
  const held = [];
  let next = 0;
  const server = http.createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", async () => {
      requests.push({ method: req.method, url: req.url, body });
      if (req.url !== "/api/chat") {
        const answer = req.url === "/api/tags" ? { models: [{ name: model, model }] } : req.url === "/api/version" ? { version: "0.6.0" } : {};
        res.writeHead(200, { "Content-Type": "application/json" });
        res.end(JSON.stringify(answer));
        return;
      }
      const turn = (typeof turns === "function" ? turns(JSON.parse(body)) : turns[next]) ?? { text: ["(no more turns)"] };
      next += 1;
      res.writeHead(200, { "Content-Type": "application/x-ndjson" });
      const lines = chatLines(turn);
      if (turn.hold) {
        res.write(lines.shift());
        await new Promise((resolve) => held.push(resolve));
      }
      for (const line of lines) if (!res.destroyed) res.write(line);
      res.end();
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    release: () => held.splice(0).forEach((resolve) => resolve()),
    close: () => {
      held.splice(0).forEach((resolve) => resolve());
      server.closeAllConnections();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
