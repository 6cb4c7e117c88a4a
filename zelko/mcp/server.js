// Our MCP server: the catalogue's tools over the memory store and the notes
// index, with the access policy read from mcp.json again for every request,
// so a change on the policy screen holds from the next call on.
import { Server } from "@modelcontextprotocol/sdk/server/index.js";
import Ajv from "ajv";
import { CallToolRequestSchema, ListToolsRequestSchema } from "@modelcontextprotocol/sdk/types.js";
import { agentKeyHolder, verifyAgentKey } from "../agents/agent_keys.js";
import { mcpPolicyPlace, readMcpPolicy, toolAllowed } from "../agents/mcp_policy.js";
import { recordAudit } from "../account/audit_store.js";
import { errorText } from "../core/reply.js";
import { INSTRUCTIONS, TOOLS } from "./catalogue.js";
import { createNote } from "./create_note.js";
import { memoryTools } from "./memory_tools.js";
import { keptNoteIndex } from "./note_index.js";
import { noteTools } from "./note_tools.js";
import { sharingRules } from "./sharing.js";

export const SERVER_NAME = "tavro";
export const SWITCHED_OFF_TEXT = "AI access to Tavro is switched off in Tavro's settings.";
export const TOOL_OFF_TEXT = "This tool is switched off in Tavro's AI access settings.";
export const KEY_REFUSED_TEXT = "This agent's Tavro key is not valid any more; ask for a new one in Tavro.";

const HANDLERS = { ...noteTools, ...memoryTools, create_note: createNote };

// Each call is held to its tool's own declared schema before it runs.
const ajv = new Ajv({ allErrors: false, strict: true, strictSchema: false });
const CHECKS = Object.fromEntries(TOOLS.map((tool) => [tool.name, ajv.compile(tool.inputSchema)]));

function argumentFault(name, args) {
  const check = CHECKS[name];
  if (check(args)) return null;
  const [error] = check.errors;
  const member = error.params?.additionalProperty ?? error.params?.missingProperty ?? error.instancePath.replace(/^\//, "").replaceAll("/", ".");
  if (error.keyword === "additionalProperties") return `Tavro's ${name} takes no argument named ${member}.`;
  return `Tavro's ${name} refused the call: ${member === "" ? "the arguments" : member} ${error.message}.`;
}

function reply(value) {
  return { content: [{ type: "text", text: JSON.stringify(value, null, 2) }] };
}

function refusal(text) {
  return { content: [{ type: "text", text }], isError: true };
}

// The tools that change the memory record their own entries where they act.
const READING = new Set(TOOLS.filter((tool) => tool.annotations.readOnlyHint).map((tool) => tool.name));

// Every call an AI app makes is attributed in the security log by its name.
function logCall(db, agent, tool, refused) {
  if (!refused && !READING.has(tool)) return;
  recordAudit(db, {
    action: refused ? "access.agent_denied" : "access.agent_read",
    category: "access",
    severity: refused ? "warning" : "info",
    result: refused ? "denied" : "success",
    actorType: "agent",
    actorName: agent,
    targetType: "mcp_tool",
    targetLabel: tool,
    source: "mcp",
    detail: refused ? { tool, reason: refused } : { tool },
  });
}

// The policy and the caller as they stand now; `refused` says why nothing
// may be shared at all.
async function access({ db, place, env }) {
  const { policy, error } = await readMcpPolicy(place);
  if (error !== undefined) return { policy, refused: `Tavro shares nothing with AI apps until its access rules are mended (${error}).` };
  if (!policy.enabled) return { policy, refused: SWITCHED_OFF_TEXT };
  const key = env.TAVRO_AGENT_KEY;
  if (key === undefined || key === "") return { policy, agent: null };
  const record = verifyAgentKey(db, key);
  if (!record) return { policy, refused: KEY_REFUSED_TEXT, agent: agentKeyHolder(db, key) };
  return { policy, agent: record.name };
}

export function createMcpServer({ db, dataDir, home, env = process.env, version = "1.0.0", watch = true }) {
  const notes = keptNoteIndex({ db, dataDir, home, watch });
  const place = mcpPolicyPlace({ dataDir, home });
  const server = new Server(
    { name: SERVER_NAME, version },
    { capabilities: { tools: {} }, instructions: INSTRUCTIONS },
  );

  server.setRequestHandler(ListToolsRequestSchema, async () => {
    const { policy, refused } = await access({ db, place, env });
    return { tools: refused ? [] : TOOLS.filter((tool) => toolAllowed(policy, tool.name)) };
  });

  server.setRequestHandler(CallToolRequestSchema, async (request) => {
    const { name } = request.params;
    const args = request.params.arguments ?? {};
    const { policy, refused, agent: keyName } = await access({ db, place, env });
    const agent = keyName ?? server.getClientVersion()?.name ?? "AI app";
    const denied = (text) => {
      logCall(db, agent, name, text);
      return refusal(text);
    };
    const handler = Object.hasOwn(HANDLERS, name) ? HANDLERS[name] : null;
    if (!handler) return denied(`Tavro has no tool named ${name}.`);
    if (refused) return denied(refused);
    if (!toolAllowed(policy, name)) return denied(TOOL_OFF_TEXT);
    const fault = argumentFault(name, args);
    if (fault !== null) return refusal(fault);
    const context = {
      db,
      dataDir,
      home,
      env,
      notes,
      rules: sharingRules(policy, home, { realPath: notes.realPath }),
      agent,
      allowed: (tool) => toolAllowed(policy, tool),
    };
    let answer;
    try {
      answer = await handler(args, context);
    } catch (error) {
      return denied(errorText(error));
    }
    logCall(db, agent, name, null);
    return reply(answer);
  });

  return server;
}
