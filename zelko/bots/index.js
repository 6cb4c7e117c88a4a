// The bots subsystem: bots, their threads and runs through the configured
// model, approvals, the thread marks of the bots interface, file edits and
// code copies, e-mails to ship, routines, MCP servers and a bot's memory;
// and for the settings pages the AI accounts, the daily report, the
// diagnostics facts, Outlook, Taskel, connector sharing and the marketplace;
// and for the preview the text of office files, read in a worker thread.
import { inWorker } from "../core/worker_pool.js";
import { errorText } from "../core/reply.js";
import { moveWaitingEnv } from "./apps/app_keys.js";
import { closeAllServers } from "./apps/mcp_servers.js";
import { moveOwnFiles } from "./store.js";
import * as accountRoutes from "./models/ai_accounts.js";
import * as botRoutes from "./bot_routes.js";
import * as bridgeRoutes from "./apps/bridge.js";
import * as dailyReportRoutes from "./routines/daily_report.js";
import * as diagnosticsRoutes from "./diagnostics.js";
import { engineOf } from "./engine/engine.js";
import * as jobRoutes from "./routines/job_routes.js";
import * as helperRoutes from "./routines/helper_service.js";
import { releaseLock, takeLockForServer } from "./routines/scheduler_lock.js";
import * as importedAppRoutes from "./apps/imported_apps.js";
import * as importRoutes from "./imports/routes.js";
import * as aiChoiceRoutes from "./models/ai_choice.js";
import * as cliStatusRoutes from "./models/cli_status.js";
import * as customServerRoutes from "./models/custom_servers.js";
import * as modelRoutes from "./models/model_routes.js";
import * as modelFinderPullRoutes from "./models/model_finder_pull.js";
import * as modelFinderSearchRoutes from "./models/model_finder_search.js";
import * as ownServerRoutes from "./models/own_servers.js";
import * as ownModelRoutes from "./models/own_models.js";
import * as serverRoutes from "./server_routes.js";
import * as strategyRoutes from "./files/strategy_refresh.js";
import * as teamRulesRoutes from "./models/team_rules.js";
import * as usageRoutes from "./engine/usage_routes.js";
import * as marketRoutes from "./apps/market.js";
import * as memoryRoutes from "./memory_routes.js";
import * as memoryPageRoutes from "./memory_page/index.js";
import * as outlookRoutes from "./apps/outlook.js";
import * as runRoutes from "./engine/run_routes.js";
import * as taskelRoutes from "./apps/taskel.js";
import * as threadRoutes from "./threads/thread_routes.js";
import * as workRoutes from "./code/work_routes.js";
import { laterRoutes } from "./later_routes.js";
import { CLOSED_KEEP_DAYS, pruneBotHistory } from "./threads/retention.js";
import { runpodKey } from "./models/own_account.js";
import { keepOwnModelsWatched } from "./models/own_watch.js";

export { migrations } from "./migrations.js";

const OFFICE_PREVIEW = new URL("./files/office_preview.js", import.meta.url).href;
const officeRoutes = { routes: { bots_preview_office: inWorker(OFFICE_PREVIEW, "bots_preview_office") } };

const built = {
  ...botRoutes.routes,
  ...runRoutes.routes,
  ...threadRoutes.routes,
  ...workRoutes.routes,
  ...jobRoutes.routes,
  ...helperRoutes.routes,
  ...serverRoutes.routes,
  ...memoryRoutes.routes,
  ...strategyRoutes.routes,
  ...memoryPageRoutes.routes,
  ...modelRoutes.routes,
  ...modelFinderSearchRoutes.routes,
  ...modelFinderPullRoutes.routes,
  ...customServerRoutes.routes,
  ...ownServerRoutes.routes,
  ...ownModelRoutes.routes,
  ...aiChoiceRoutes.routes,
  ...cliStatusRoutes.routes,
  ...usageRoutes.routes,
  ...teamRulesRoutes.routes,
  ...marketRoutes.routes,
  ...accountRoutes.routes,
  ...dailyReportRoutes.routes,
  ...diagnosticsRoutes.routes,
  ...outlookRoutes.routes,
  ...taskelRoutes.routes,
  ...bridgeRoutes.routes,
  ...importedAppRoutes.routes,
  ...officeRoutes.routes,
  ...importRoutes.routes,
};

// At start the engine ends what a previous start left working and the
// routine scheduler begins, before any route is asked; and MCP server keys
// an upgrade took out of the database go into the key store.
export function start(context) {
  takeLockForServer(context.dataDir);
  engineOf(context);
  keepHistoryTrimmed(context);
  ownWatches.set(context.db, keepOwnModelsWatched(context, runpodKey));
  moveWaitingEnv(context).catch((error) => context.log?.(`MCP server keys could not be moved to the key store: ${errorText(error)}`));
}

// At shutdown the MCP servers the bots started end with the server, so no
// child process or open connection outlives it.
export function stop(context) {
  clearInterval(trims.get(context.db));
  clearInterval(ownWatches.get(context.db));
  releaseLock(context.dataDir);
  return closeAllServers(context.db);
}

const ownWatches = new WeakMap();

// Old closed threads are pruned at start and once a day after.
const TRIM_EVERY_MS = 24 * 60 * 60 * 1000;
const trims = new WeakMap();
function keepHistoryTrimmed(context) {
  const trim = () => {
    try {
      const { threads } = pruneBotHistory(context.db);
      if (threads) context.log?.(`removed ${threads} threads closed for more than ${CLOSED_KEEP_DAYS} days`);
    } catch (error) {
      context.log?.(`old bot threads could not be pruned: ${errorText(error)}`);
    }
  };
  trim();
  const timer = setInterval(trim, TRIM_EVERY_MS);
  timer.unref();
  trims.set(context.db, timer);
}

// The first bots route of a start meets the engine first, which ends the
// runs that a previous start left working, before anything reads them, and
// finds every project bot's own files in its folder under bots/.
const moved = new WeakSet();
function ownFilesMoved({ db, dataDir }) {
  if (moved.has(db)) return;
  moveOwnFiles(db, dataDir);
  moved.add(db);
}

// A route's own body limit stays with it.
const served = Object.fromEntries(
  Object.entries(built).map(([name, handler]) => [
    name,
    Object.assign(
      (params, context) => {
        engineOf(context);
        ownFilesMoved(context);
        return handler(params, context);
      },
      handler.maxBodyBytes ? { maxBodyBytes: handler.maxBodyBytes } : {},
    ),
  ]),
);

export const routes = { ...laterRoutes(Object.keys(built)), ...served };
