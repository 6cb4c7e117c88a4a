// The server routes serve two kinds of server: the MCP servers bots load
// (named by `name`) and the user's own model servers of the AI settings
// (added by `address`, then named by `id`). The arguments tell them apart.
import { removeModelServer } from "./models/custom_servers.js";
import { routes as mcp } from "./apps/mcp_servers.js";
import { modelServerRoutes } from "./models/own_servers.js";

const byId = (params) => typeof params?.id === "string" && params.name === undefined;

function either(isModelServer, modelRoute, mcpRoute) {
  return (params, context) => (isModelServer(params) ? modelRoute(params, context) : mcpRoute(params, context));
}

export const routes = {
  ...mcp,
  bots_server_add: either((params) => typeof params?.address === "string", modelServerRoutes.add, mcp.bots_server_add),
  bots_server_refresh: either(byId, modelServerRoutes.refresh, mcp.bots_server_refresh),
  bots_server_set: either(byId, modelServerRoutes.set, mcp.bots_server_set),
  bots_server_remove: either(byId, removeModelServer, mcp.bots_server_remove),
};
