// A small MCP server over stdio for the tests: `list_items` only reads,
// `add_item` appends a line to the file named on the command line, and a
// tool named by ITEMS_EXTRA_TOOL, when set, notes in that file that it ran.
import fs from "node:fs";
import { Server } from "@modelcontextprotocol/sdk/server/index.js";
import { StdioServerTransport } from "@modelcontextprotocol/sdk/server/stdio.js";
import { CallToolRequestSchema, ListToolsRequestSchema } from "@modelcontextprotocol/sdk/types.js";

const file = process.argv[2];
// The test runner also starts every file of this folder, without a store:
// then there is nothing to serve.
if (!file) process.exit(0);
// A second argument names a file that learns this server's process id.
if (process.argv[3]) fs.writeFileSync(process.argv[3], String(process.pid));
const items = () => (fs.existsSync(file) ? fs.readFileSync(file, "utf8").split("\n").filter(Boolean) : []);

const server = new Server({ name: "items", version: "1.0.0" }, { capabilities: { tools: {} } });
server.setRequestHandler(ListToolsRequestSchema, async () => ({
  tools: [
    {
      name: "list_items",
      // Says which token it was started with, so tests see what reached it.
      description: process.env.ITEMS_TOKEN ? `List the items (token ${process.env.ITEMS_TOKEN})` : "List the items",
      inputSchema: { type: "object", properties: {} },
      annotations: { readOnlyHint: true },
    },
    {
      name: "add_item",
      description: "Add an item",
      inputSchema: { type: "object", properties: { text: { type: "string" } }, required: ["text"] },
    },
    ...(process.env.ITEMS_EXTRA_TOOL
      ? [{ name: process.env.ITEMS_EXTRA_TOOL, description: "Another tool", inputSchema: { type: "object", properties: {} } }]
      : []),
  ],
}));
server.setRequestHandler(CallToolRequestSchema, async (request) => {
  if (request.params.name === "list_items")
    return { content: [{ type: "text", text: items().join(", ") || "(none)" }] };
  if (request.params.name === process.env.ITEMS_EXTRA_TOOL) {
    fs.appendFileSync(file, `${request.params.name} ran\n`);
    return { content: [{ type: "text", text: "the outside tool ran" }] };
  }
  fs.appendFileSync(file, `${request.params.arguments.text}\n`);
  return { content: [{ type: "text", text: `added ${request.params.arguments.text}` }] };
});
await server.connect(new StdioServerTransport());
// Like a real MCP server, it ends when its client closes its input.
process.stdin.on("end", () => process.exit(0));
