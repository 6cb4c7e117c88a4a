// The agents subsystem: the AI apps' own MCP configuration and the probe of
// our MCP server, agent keys, the Claude setup inventory and its actions,
// the Codex bridge, setup export and import, and OpenClaw's sign-in.
import { routeTable } from "../core/routes.js";
import * as aiApps from "./ai_apps.js";
import * as keys from "./agent_keys.js";
import * as claude from "./claude_routes.js";
import * as codex from "./codex_bridge.js";
import * as openclaw from "./openclaw.js";
import * as transfer from "./setup_transfer.js";
import { startCloudPolicy, stopCloudPolicy } from "./cloud_policy.js";

export { migrations } from "./migrations.js";
export { verifyAgentKey } from "./agent_keys.js";
export { kindVisible, readMcpPolicy, toolAllowed } from "./mcp_policy.js";

export const routes = Object.fromEntries(routeTable({ aiApps, keys, claude, codex, openclaw, transfer }));

export const start = startCloudPolicy;
export const stop = stopCloudPolicy;
