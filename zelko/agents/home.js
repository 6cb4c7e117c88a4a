// Where the AI apps keep their files: under the user's home folder, which
// tests point HOME at.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { homeDir } from "../core/data_dir.js";
import { DEFAULT_OLLAMA_HOST } from "../models/providers.js";

export { homeDir };

const SHIPPED_MCP_SCRIPT = fileURLToPath(new URL("../mcp/tavro-mcp.js", import.meta.url));

// The command that starts our MCP server: the runtime and script the program
// names, else this runtime and the script beside this server.
export function mcpServerCommand(env = process.env) {
  return {
    command: env.TAVRO_MCP_NODE || process.execPath,
    script: env.TAVRO_MCP_ENTRY || SHIPPED_MCP_SCRIPT,
  };
}

// The entry an AI app gets: our MCP server with the data folder, the model
// server address in use and, when given, the app's own agent key.
export function mcpServerEntry(dataDir, agentKey, { modelHost, env = process.env } = {}) {
  const { command, script } = mcpServerCommand(env);
  const entryEnv = { TAVRO_HOME: dataDir, OLLAMA_HOST: modelHost ?? DEFAULT_OLLAMA_HOST };
  if (agentKey) entryEnv.TAVRO_AGENT_KEY = agentKey;
  return { command, args: [script], env: entryEnv };
}

// "~/" and the path inside the home folder, for display.
export function shownPath(file, home = homeDir()) {
  const inside = path.relative(home, file);
  return inside.startsWith("..") || path.isAbsolute(inside) ? file : `~/${inside}`;
}
