// The team subsystem: our server's side of team workspaces, as a client of
// the team server through the account subsystem's one team client. Teams,
// members, invites and pushes live on the team server; this machine keeps
// only what sharing put into its own setup.
import { routeTable } from "../core/routes.js";
import * as pushes from "./push_routes.js";
import * as relays from "./relay_routes.js";
import * as sharing from "./share_routes.js";
import { startEntityRefresh } from "./entity_refresh.js";

export { migrations } from "./migrations.js";

export const routes = Object.fromEntries(routeTable({ relays, sharing, pushes }));

// Entities shared from this computer are kept current while the server runs.
export function start(context) {
  startEntityRefresh(context);
}
