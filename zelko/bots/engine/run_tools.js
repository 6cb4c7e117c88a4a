// The tool set and folder of one run: the bots' own tools, asking another
// bot, preparing e-mails, and the tools of the MCP servers the bot loads; the file tools work
// in the thread's code copy for a git project, else in the bot's folder.
// A bot that may only look, or a run asked for by one, is offered no
// changing tool.
import { ensureCopy, isGitProject } from "../code/code_copies.js";
import { DELEGATION_TOOLS } from "./delegations.js";
import { EMAIL_TOOLS } from "../code/email.js";
import { mcpToolsFor } from "../apps/mcp_servers.js";
import { looksOnly } from "./run_rights.js";
import { TOOLS } from "./tools.js";
import { taskelTools } from "../apps/taskel_tickets.js";

export async function runTools(context, bot, run) {
  const folder = isGitProject(bot) ? (await ensureCopy(context, bot, run.thread)).folder : bot.folder;
  // The program's own tools come last, so a connected server named like the
  // program's own cannot stand in for one of them.
  const tools = {
    ...(await mcpToolsFor(context.db, bot, context)),
    ...(await taskelTools(context)),
    ...TOOLS,
    ...DELEGATION_TOOLS,
    ...EMAIL_TOOLS,
  };
  const looks = looksOnly(context.db, bot, run);
  const list = Object.entries(tools)
    .filter(([, tool]) => !(looks && tool.changes))
    .map(([name, tool]) => ({ name, description: tool.description, parameters: tool.parameters }));
  return { folder, tools, list };
}
