// MCP servers for bots (the connected apps): each configured server is
// started over stdio through the MCP SDK's client (its command and
// arguments passed as a list, never through a shell), or reached at its web
// address when it was brought over as one, and kept connected;
// its tools are offered to the models of the bots that load it. A tool the
// server does not mark read-only counts as changing and waits for the
// user's OK like the bots' own changing tools. A server's environment often
// holds keys, so its values live in the key store (app_keys.js) and only
// their names in the settings.
import { getSetting, setSetting } from "../../core/settings.js";
import { errorText } from "../../core/reply.js";
import { removeEnvKeys, storedForm, withKeys } from "./app_keys.js";

const SETTING = "bots.mcp_servers";
const NAME = /^[a-z0-9][a-z0-9_-]{0,39}$/;
export const CONNECT_TIMEOUT_MS = 30_000;
const connections = new WeakMap();

export function configured(db) {
  const list = getSetting(db, SETTING);
  return Array.isArray(list) ? list : [];
}

// Adds servers brought over from other AI apps after the ones set up here.
export async function addConfigured(context, servers) {
  const stored = [];
  for (const server of servers) stored.push(await storedForm(context, server));
  setSetting(context.db, SETTING, [...configured(context.db), ...stored]);
}

function strings(value) {
  return Array.isArray(value) ? value.filter((item) => typeof item === "string") : [];
}

function cleanServer(params) {
  const name = typeof params.name === "string" ? params.name.trim().toLowerCase() : "";
  if (!NAME.test(name)) throw new Error("server_name_invalid");
  const command = typeof params.command === "string" ? params.command.trim() : "";
  if (!command) throw new Error("command required");
  const env =
    params.env && typeof params.env === "object" && !Array.isArray(params.env)
      ? Object.fromEntries(Object.entries(params.env).filter(([, v]) => typeof v === "string"))
      : {};
  return { name, command, args: strings(params.args), env };
}

function poolOf(db) {
  if (!connections.has(db)) connections.set(db, new Map());
  return connections.get(db);
}

// The MCP client is loaded when a bot first starts an app: at start it would
// hold tens of megabytes for users who connect none.
async function sdk() {
  const [client, sse, stdio, http] = await Promise.all([
    import("@modelcontextprotocol/sdk/client/index.js"),
    import("@modelcontextprotocol/sdk/client/sse.js"),
    import("@modelcontextprotocol/sdk/client/stdio.js"),
    import("@modelcontextprotocol/sdk/client/streamableHttp.js"),
  ]);
  return {
    Client: client.Client,
    SSEClientTransport: sse.SSEClientTransport,
    StdioClientTransport: stdio.StdioClientTransport,
    StreamableHTTPClientTransport: http.StreamableHTTPClientTransport,
  };
}

function transportOf(server, { SSEClientTransport, StdioClientTransport, StreamableHTTPClientTransport }) {
  if (!server.url) return new StdioClientTransport({ command: server.command, args: server.args, env: server.env, stderr: "ignore" });
  const requestInit = { headers: server.headers ?? {} };
  const Transport = server.transport === "sse" ? SSEClientTransport : StreamableHTTPClientTransport;
  return new Transport(new URL(server.url), { requestInit });
}

// The keys of an app brought over are read here, as it starts, and not on
// every look at the pool.
async function connect(context, plain) {
  const server = await withKeys(context, plain);
  const loaded = await sdk();
  const client = new loaded.Client({ name: "tavro-bots", version: "1.0.0" });
  const transport = transportOf(server, loaded);
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error("The app did not answer in time.")), CONNECT_TIMEOUT_MS);
  });
  try {
    await Promise.race([client.connect(transport), limit]);
    const { tools } = await Promise.race([client.listTools(), limit]);
    return { client, tools, status: "connected", error: null };
  } catch (error) {
    await client.close().catch(() => {});
    return { client: null, tools: [], status: "failed", error: errorText(error) };
  } finally {
    clearTimeout(timer);
  }
}

// The live connection of a server, started on first use.
function connection(context, server) {
  const pool = poolOf(context.db);
  const key = JSON.stringify(server);
  const held = pool.get(server.name);
  if (held?.key === key) return held.ready;
  if (held) forget(context.db, server.name);
  const ready = connect(context, server);
  pool.set(server.name, { key, ready });
  return ready;
}

// Ends the server's connection; answers once its process has gone.
export function forget(db, name) {
  const pool = poolOf(db);
  const held = pool.get(name);
  pool.delete(name);
  return held ? held.ready.then((c) => c.client?.close()).catch(() => {}) : Promise.resolve();
}

// Asked fresh, a server that failed to start is started again; live ones stay.
async function forgetFailed(db) {
  const pool = poolOf(db);
  await Promise.all([...pool.entries()].map(async ([name, held]) => {
    const live = await held.ready;
    if (live.status !== "connected" && pool.get(name) === held) await forget(db, name);
  }));
}

export function closeAllServers(db) {
  return Promise.all([...poolOf(db).keys()].map((name) => forget(db, name)));
}

const changes = (tool) => tool.annotations?.readOnlyHint !== true;

function toolName(server, tool) {
  return `mcp__${server}__${tool}`.replace(/[^A-Za-z0-9_-]/g, "_").slice(0, 64);
}

function textOf(result) {
  const parts = (result.content ?? []).map((part) => (part.type === "text" ? part.text : `[${part.type}]`));
  const text = parts.join("\n") || JSON.stringify(result.structuredContent ?? {});
  return result.isError ? `That did not work: ${text}` : text;
}

function loads(bot, name) {
  return bot.apps === "all" || (Array.isArray(bot.apps) && bot.apps.includes(name));
}

// The tools of the servers the bot loads, in the form of the bots' tools.
export async function mcpToolsFor(db, bot, context = { db }) {
  const tools = {};
  for (const server of configured(db).filter((s) => loads(bot, s.name))) {
    const live = await connection(context, server);
    for (const tool of live.tools) {
      tools[toolName(server.name, tool.name)] = {
        changes: changes(tool),
        app: server.name,
        description: tool.description ?? `${tool.name} in ${server.name}`,
        parameters: tool.inputSchema ?? { type: "object", properties: {} },
        card: (args) => ({
          title: `${tool.name} in ${server.name}`,
          label: `use ${tool.name} in ${server.name}`,
          detail: server.name,
          command: JSON.stringify(args ?? {}, null, 2),
        }),
        run: async (args) => textOf(await live.client.callTool({ name: tool.name, arguments: args ?? {} })),
      };
    }
  }
  return tools;
}

async function serverRecord(context, server) {
  const live = await connection(context, server);
  return {
    name: server.name,
    command: server.command,
    args: server.args,
    status: live.status,
    error: live.error,
    tools: live.tools.map((tool) => ({ name: tool.name, description: tool.description ?? "", changes: changes(tool) })),
  };
}

export const routes = {
  bots_connectors: async (params, context) => {
    if (params?.fresh === true) await forgetFailed(context.db);
    return { servers: await Promise.all(configured(context.db).map((server) => serverRecord(context, server))) };
  },

  bots_server_add: async (params, context) => {
    const { db } = context;
    const server = cleanServer(params);
    if (configured(db).some((s) => s.name === server.name)) throw new Error("server_exists");
    const stored = await storedForm(context, server);
    setSetting(db, SETTING, [...configured(db), stored]);
    return { server: await serverRecord(context, stored) };
  },

  bots_server_set: async (params, context) => {
    const { db } = context;
    const server = cleanServer(params);
    const old = configured(db).find((s) => s.name === server.name);
    if (!old) throw new Error("server_not_found");
    const stored = await storedForm(context, server);
    await removeEnvKeys(context, old, stored.env_keys);
    setSetting(db, SETTING, configured(db).map((s) => (s.name === server.name ? stored : s)));
    return { server: await serverRecord(context, stored) };
  },

  bots_server_remove: async (params, context) => {
    const { db } = context;
    const list = configured(db);
    const kept = list.filter((s) => s.name !== params.name);
    setSetting(db, SETTING, kept);
    forget(db, params.name);
    for (const server of list.filter((s) => s.name === params.name)) await removeEnvKeys(context, server);
    return { removed: kept.length < list.length };
  },

  bots_server_refresh: async (params, context) => {
    const server = configured(context.db).find((s) => s.name === params.name);
    if (!server) throw new Error("server_not_found");
    forget(context.db, server.name);
    return { server: await serverRecord(context, server) };
  },
};
