// Routes of the Import bots page: the local scans and runs, Grok Bot's
// agents, the paste flows and the one-click import.
import { aiCancel, aiReady, aiStart, aiStatus } from "./ai_job.js";
import { routes as pasteRoutes } from "./paste.js";
import { runGrokBot, runLocal, scanGrokBot, scanLocal } from "./scan.js";

export const routes = {
  bots_importfrom_scan: scanLocal,
  bots_importfrom_run: runLocal,
  bots_import_scan: scanGrokBot,
  bots_import_run: runGrokBot,
  bots_importfrom_ai_ready: aiReady,
  bots_importfrom_ai_status: aiStatus,
  bots_importfrom_ai_start: aiStart,
  bots_importfrom_ai_cancel: aiCancel,
  ...pasteRoutes,
};
