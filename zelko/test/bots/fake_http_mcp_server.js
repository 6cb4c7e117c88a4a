// A small MCP server at a web address on 127.0.0.1 for the tests: it answers
// only requests that carry the expected bearer token and address key (when
// one is given), and
// keeps what each request brought so tests can see it.
import http from "node:http";
import { Server } from "@modelcontextprotocol/sdk/server/index.js";
import { StreamableHTTPServerTransport } from "@modelcontextprotocol/sdk/server/streamableHttp.js";
import { ListToolsRequestSchema } from "@modelcontextprotocol/sdk/types.js";

export async function startHttpMcpServer(t, { token, addressKey }) {
  const seen = [];
  const listener = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    seen.push({ authorization: req.headers.authorization ?? null, key: url.searchParams.get("key"), region: url.searchParams.get("region") });
    if (req.headers.authorization !== `Bearer ${token}` || (addressKey !== undefined && url.searchParams.get("key") !== addressKey)) {
      res.writeHead(401).end("unauthorized");
      return;
    }
    const server = new Server({ name: "calendar", version: "1.0.0" }, { capabilities: { tools: {} } });
    server.setRequestHandler(ListToolsRequestSchema, async () => ({
      tools: [{ name: "list_events", description: "List the events", inputSchema: { type: "object", properties: {} }, annotations: { readOnlyHint: true } }],
    }));
    const transport = new StreamableHTTPServerTransport({ sessionIdGenerator: undefined, enableJsonResponse: true });
    res.on("close", () => {
      transport.close();
      server.close();
    });
    await server.connect(transport);
    await transport.handleRequest(req, res);
  });
  await new Promise((resolve) => listener.listen(0, "127.0.0.1", resolve));
  t.after(() => new Promise((resolve) => {
    listener.close(resolve);
    listener.closeAllConnections();
  }));
  return { url: `http://127.0.0.1:${listener.address().port}/mcp`, seen };
}
