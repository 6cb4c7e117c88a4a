// The check that our MCP server starts and answers: it is started as an AI
// app would start it, asked for its tools, and stopped.
import { exists } from "./config_files.js";
import { mcpServerEntry } from "./home.js";

export const PROBE_TIMEOUT_MS = 20000;

export async function probeMcpServer(dataDir, env = process.env, { timeoutMs = PROBE_TIMEOUT_MS } = {}) {
  const entry = mcpServerEntry(dataDir, undefined, { env });
  const script = entry.args[0];
  if (!(await exists(script)))
    return { ok: false, serverName: "tavro", toolCount: 0, tools: [], error: `Tavro's MCP server is not installed here (${script} is missing).` };
  // The SDK is large; loading it only for a probe keeps the server's start quick.
  const [{ Client }, { StdioClientTransport }] = await Promise.all([
    import("@modelcontextprotocol/sdk/client/index.js"),
    import("@modelcontextprotocol/sdk/client/stdio.js"),
  ]);
  const transport = new StdioClientTransport({
    command: entry.command,
    args: entry.args,
    env: { PATH: env.PATH ?? "", HOME: env.HOME ?? "", ...entry.env },
    stderr: "ignore",
  });
  const client = new Client({ name: "tavro-probe", version: "1.0.0" });
  try {
    await client.connect(transport, { timeout: timeoutMs });
    const { tools } = await client.listTools(undefined, { timeout: timeoutMs });
    return { ok: true, serverName: "tavro", toolCount: tools.length, tools: tools.map((tool) => tool.name) };
  } catch (error) {
    return { ok: false, serverName: "tavro", toolCount: 0, tools: [], error: `Tavro's MCP server did not answer: ${error.message}` };
  } finally {
    await client.close().catch(() => {});
  }
}
