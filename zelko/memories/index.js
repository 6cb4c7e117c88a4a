// The memories subsystem: the memory store with its sources, entities and
// uses, the build worker that fills it from the notes in scope, and the
// routes that list, count, forget, merge and export memories, keep the ones
// the user tells and change the memory scope.
import { routeTable } from "../core/routes.js";
import * as build from "./build_routes.js";
import * as forget from "./forget_routes.js";
import * as library from "./library_routes.js";
import * as list from "./list_routes.js";
import { watchNotes } from "./note_watch.js";
import * as scope from "./scope_routes.js";
import * as told from "./told_routes.js";

export { migrations } from "./migrations.js";

// The server's start: changed notes are noticed and built while it runs.
export function start(context) {
  watchNotes(context);
}

export const routes = Object.fromEntries(routeTable({ build, forget, library, list, scope, told }));
