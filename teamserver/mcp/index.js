// The cloud MCP endpoint (Streamable HTTP, through the MCP SDK): an AI app
// signed in by OAuth reads the memories its user syncs to the cloud, under
// the AI access rules Tavro on the user's computer sent, re-read for every
// list and call. Each request stands alone (no MCP session is kept). Every
// call is recorded in the user's security log with the app's name.
import { Server } from "@modelcontextprotocol/sdk/server/index.js";
import { StreamableHTTPServerTransport } from "@modelcontextprotocol/sdk/server/streamableHttp.js";
import { CallToolRequestSchema, ListToolsRequestSchema } from "@modelcontextprotocol/sdk/types.js";
import { readBody } from "../core/http.js";
import { recordAudit } from "../audit/record.js";
import { tokenHolder } from "../oauth/token.js";
import { memoryShared, policyRoutes, storedPolicy } from "./policy.js";

const MAX_BODY = 256 * 1024;
const SCAN = 2000;
export const NO_RULES_TEXT = "Tavro shares nothing here yet: open Tavro on your computer, signed in, so that it sends its AI access rules.";
export const SWITCHED_OFF_TEXT = "AI access to Tavro is switched off in Tavro's settings.";
export const TOOL_OFF_TEXT = "This tool is switched off in Tavro's AI access settings.";

const RECALL = {
  name: "recall_memories",
  title: "Recall memories",
  description: "Recall what the user's cloud-synced memory holds: memories matching words, or about one person, place, project or topic, newest first.",
  inputSchema: {
    type: "object",
    properties: {
      query: { type: "string", maxLength: 500, description: "Words the memories should hold" },
      entity: { type: "string", maxLength: 200, description: "The name of a person, place, project or topic" },
      kind: { type: "string", maxLength: 50, description: "Only memories of this kind" },
      limit: { type: "integer", minimum: 1, maximum: 100, description: "How many memories at most (default 20)" },
    },
    additionalProperties: false,
  },
  annotations: { readOnlyHint: true },
};

function argumentFault(args) {
  const schema = RECALL.inputSchema.properties;
  for (const [name, value] of Object.entries(args ?? {})) {
    const rule = schema[name];
    if (!rule) return `Tavro's recall_memories takes no argument named ${name}.`;
    if (rule.type === "string" && (typeof value !== "string" || value.length > rule.maxLength)) return `Tavro's recall_memories refused the call: ${name} must be text of at most ${rule.maxLength} characters.`;
    if (rule.type === "integer" && !(Number.isInteger(value) && value >= rule.minimum && value <= rule.maximum)) return `Tavro's recall_memories refused the call: ${name} must be a whole number from ${rule.minimum} to ${rule.maximum}.`;
  }
  return null;
}

const likeText = (text) => `%${text.toLowerCase().replace(/[\\%_]/g, (c) => `\\${c}`)}%`;

async function recall(db, userId, policy, args) {
  const query = (args.query ?? "").trim().toLowerCase();
  const entity = (args.entity ?? "").trim().toLowerCase();
  const first = query.split(/\s+/).filter(Boolean)[0] ?? entity;
  const rows = await db.all(
    `SELECT item_key, content, changed_at FROM cloud_items WHERE user_id = ? AND deleted = 0 AND lower(content) LIKE ? ESCAPE '\\'
     ORDER BY changed_at DESC, item_key LIMIT ${SCAN}`,
    [userId, likeText(first)],
  );
  const words = query.split(/\s+/).filter(Boolean);
  const found = [];
  for (const row of rows) {
    const memory = JSON.parse(row.content);
    if (!memoryShared(policy, memory)) continue;
    if (args.kind && memory.kind !== args.kind) continue;
    const text = memory.text.toLowerCase();
    if (!words.every((word) => text.includes(word))) continue;
    if (entity && !(memory.entities ?? []).some((e) => String(e?.name ?? "").toLowerCase() === entity)) continue;
    found.push({
      key: row.item_key, text: memory.text, kind: memory.kind ?? null, sourceTitle: memory.sourceTitle ?? null,
      noteDate: memory.noteDate ?? null, entities: memory.entities ?? [], changedAt: row.changed_at,
    });
    if (found.length >= (args.limit ?? 20)) break;
  }
  return found;
}

const reply = (value) => ({ content: [{ type: "text", text: JSON.stringify(value, null, 2) }] });
const refusal = (text) => ({ content: [{ type: "text", text }], isError: true });

function cloudServer(context, holder) {
  const server = new Server({ name: "tavro-cloud", version: "1.0.0" }, {
    capabilities: { tools: {} },
    instructions: "Tavro's cloud memory: what the user syncs from Tavro, shared under the AI access rules they set there. Use recall_memories to look things up.",
  });
  const rules = async () => {
    const policy = await storedPolicy(context.db, holder.user.id);
    if (!policy) return { refused: NO_RULES_TEXT };
    if (!policy.enabled) return { policy, refused: SWITCHED_OFF_TEXT };
    return { policy };
  };
  const log = (refused) =>
    recordAudit(context.db, {
      action: refused ? "access.agent_denied" : "access.agent_read", actor: holder.user, actorType: "agent", targetType: "mcp_tool",
      targetLabel: RECALL.name, source: "mcp", result: refused ? "refused" : "success", detail: { app: holder.clientName, ...(refused ? { reason: refused } : {}) },
    }, context.now());
  server.setRequestHandler(ListToolsRequestSchema, async () => {
    const { policy, refused } = await rules();
    return { tools: refused || policy.tools[RECALL.name] === false ? [] : [RECALL] };
  });
  server.setRequestHandler(CallToolRequestSchema, async (request) => {
    if (request.params.name !== RECALL.name) return refusal(`Tavro has no tool named ${request.params.name}.`);
    const { policy, refused } = await rules();
    const why = refused ?? (policy.tools[RECALL.name] === false ? TOOL_OFF_TEXT : argumentFault(request.params.arguments));
    await log(why);
    if (why) return refusal(why);
    return reply({ memories: await recall(context.db, holder.user.id, policy, request.params.arguments ?? {}) });
  });
  return server;
}

function refuseHttp(res, status, body, headers = {}) {
  const text = JSON.stringify(body);
  res.writeHead(status, { "content-type": "application/json", "content-length": Buffer.byteLength(text), ...headers });
  res.end(text);
}

async function serve({ req, res }, context) {
  const base = context.config.publicUrl;
  // A page in a browser must not reach the user's memory through their token.
  const origin = req.headers.origin;
  if (origin !== undefined && origin !== new URL(base).origin) return refuseHttp(res, 403, { error: "requests from web pages are refused" });
  const holder = await tokenHolder(context, req.headers.authorization);
  if (!holder)
    return refuseHttp(res, 401, { error: "invalid_token", error_description: "sign in to Tavro's team server first" }, {
      "www-authenticate": `Bearer resource_metadata="${base}/.well-known/oauth-protected-resource", scope="mcp"`,
    });
  if (req.method !== "POST") return refuseHttp(res, 405, { error: "this endpoint answers POST only" }, { allow: "POST" });
  let body;
  try {
    body = JSON.parse(await readBody(req, MAX_BODY));
  } catch (error) {
    if (error?.status === 413) throw error;
    return refuseHttp(res, 400, { jsonrpc: "2.0", error: { code: -32700, message: "the request is not JSON" }, id: null });
  }
  const server = cloudServer(context, holder);
  const transport = new StreamableHTTPServerTransport({ sessionIdGenerator: undefined, enableJsonResponse: true });
  res.on("close", () => {
    transport.close();
    server.close();
  });
  await server.connect(transport);
  await transport.handleRequest(req, res, body);
}

export const cloudMcp = {
  migrations: [],
  routes: [
    ...policyRoutes,
    { method: "POST", path: "/mcp", auth: "none", raw: true, handler: serve },
    { method: "GET", path: "/mcp", auth: "none", raw: true, handler: serve },
    { method: "DELETE", path: "/mcp", auth: "none", raw: true, handler: serve },
  ],
};
