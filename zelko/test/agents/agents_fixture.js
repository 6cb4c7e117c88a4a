// A home folder and data folder of their own for each test, and the agents
// routes' context on a migrated database.
import fs from "node:fs";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import * as core from "../../core/index.js";
import * as account from "../../account/index.js";
import * as agents from "../../agents/index.js";
import { tempFolder } from "../helpers.js";

export function agentsContext(t) {
  const root = tempFolder();
  const home = path.join(root, "home");
  const dataDir = path.join(home, ".tavro");
  fs.mkdirSync(dataDir, { recursive: true });
  const saved = { HOME: process.env.HOME, TAVRO_MCP_ENTRY: process.env.TAVRO_MCP_ENTRY, TAVRO_MCP_NODE: process.env.TAVRO_MCP_NODE };
  process.env.HOME = home;
  const db = openDatabase(dataDir);
  migrate(db, { core, agents, account });
  t.after(() => {
    db.close();
    for (const [name, value] of Object.entries(saved)) {
      if (value === undefined) delete process.env[name];
      else process.env[name] = value;
    }
    fs.rmSync(root, { recursive: true, force: true });
  });
  return { root, home, dataDir, db, log: () => {} };
}

export function writeFile(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// Every file under `folder` with its bytes, links as their targets; the
// data folder (the database's own files) aside.
export function snapshot(folder) {
  const out = {};
  const walk = (dir) => {
    for (const d of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, d.name);
      const rel = path.relative(folder, full);
      if (d.name === ".tavro") continue;
      if (d.isSymbolicLink()) out[rel] = `link:${fs.readlinkSync(full)}`;
      else if (d.isDirectory()) {
        out[`${rel}/`] = "folder";
        walk(full);
      } else out[rel] = fs.readFileSync(full).toString("base64");
    }
  };
  if (fs.existsSync(folder)) walk(folder);
  return out;
}

// A stand-in for our MCP server, written with the SDK, offering `tools`.
export function standInMcpServer(folder, tools) {
  const file = path.join(folder, "stand-in-mcp.mjs");
  const sdk = path.resolve(import.meta.dirname, "../../node_modules/@modelcontextprotocol/sdk/dist/esm/server");
  fs.writeFileSync(file, `
import { McpServer } from ${JSON.stringify(path.join(sdk, "mcp.js"))};
import { StdioServerTransport } from ${JSON.stringify(path.join(sdk, "stdio.js"))};
const server = new McpServer({ name: "stand-in", version: "1.0.0" });
for (const name of ${JSON.stringify(tools)}) server.registerTool(name, { description: name }, async () => ({ content: [{ type: "text", text: name }] }));
await server.connect(new StdioServerTransport());
`);
  return file;
}
