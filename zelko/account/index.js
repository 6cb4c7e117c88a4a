// The account subsystem: the session with the team server, cloud sync of
// the memory store, this user's computers, our own audit log, the page's
// usage reports and company brains. team_client.js is the one client of the
// team server that other subsystems reuse.
import { routeTable } from "../core/routes.js";
import * as account from "./account_routes.js";
import * as audit from "./audit_routes.js";
import * as brains from "./brain_routes.js";
import * as cloud from "./cloud_routes.js";
import * as devices from "./device_routes.js";
import * as reports from "./report_routes.js";
import * as teamServer from "./team_server_routes.js";

export { migrations } from "./migrations.js";

export const routes = Object.fromEntries(routeTable({ account, audit, brains, cloud, devices, reports, teamServer }));
