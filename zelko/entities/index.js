// The entities subsystem: the entity graph built from the stored memories
// (entities, aliases, canonical keys, relations, merges), the review inbox,
// the engine's facts about the user, the user profile and the brain pages.
// Builds and extractions run in a worker thread.
import { inWorker } from "../core/worker_pool.js";
import { routeTable } from "../core/routes.js";
import * as edits from "./edit_routes.js";
import * as inbox from "./inbox_routes.js";
import * as profile from "./profile_routes.js";
import * as reads from "./read_routes.js";

export { migrations } from "./migrations.js";

const GRAPH_BUILD = new URL("./graph_build.js", import.meta.url).href;
const builds = {
  routes: {
    entities_build: inWorker(GRAPH_BUILD, "entities_build"),
    entities_extract: inWorker(GRAPH_BUILD, "entities_extract"),
  },
};

export const routes = Object.fromEntries(routeTable({ builds, edits, inbox, profile, reads }));
