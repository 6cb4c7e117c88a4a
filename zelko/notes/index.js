// The notes subsystem: our index of the user's notes and its searches, the
// scan for note folders, hiding and showing notes, PDF conversion, site
// export and the model's suggestions and answers about notes.
import { routeTable } from "../core/routes.js";
import { inWorker } from "../core/worker_pool.js";
import * as ignoreBridges from "./ignore_bridges.js";
import * as noteAi from "./note_ai.js";
import * as pdfConvert from "./pdf_convert.js";
import * as scan from "./scan.js";
import * as search from "./search.js";
import * as siteExport from "./site_export.js";

export { migrations } from "./migrations.js";
// The one walk over the user's notes, for every subsystem that reads them.
export { collectNotePaths } from "./note_walk.js";

const FILES = {
  "./ignore_bridges.js": ignoreBridges,
  "./note_ai.js": noteAi,
  "./pdf_convert.js": pdfConvert,
  "./scan.js": scan,
  "./search.js": search,
  "./site_export.js": siteExport,
};

// Routes that walk folders or read many notes run in a worker thread; none
// of them edits ignore.json, whose lock is taken on the request loop only.
const OFF_LOOP = new Set([
  "build_index", "search_notes", "search_semantic", "dedup", "ask", "ignore_suggest", "ignore_memory_count", "export_site", "notes_scan_folders", "convert_list",
  "convert_pdf",
]);

const SEARCH = new URL("./search.js", import.meta.url).href;

// Searches a folder of the server's own texts by meaning, in a worker thread.
export function searchServerTexts(params, context) {
  return context.workers ? context.workers.run(SEARCH, "search_server_texts", params) : search.jobs.search_server_texts(params, context);
}

const table = routeTable(FILES);
export const routes = {};
for (const [file, module] of Object.entries(FILES)) {
  for (const name of Object.keys(module.routes)) {
    routes[name] = OFF_LOOP.has(name) ? inWorker(new URL(file, import.meta.url).href, name) : table.get(name);
  }
}
