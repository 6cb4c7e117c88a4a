// Packs, discovery, shared setups and onboarding: the pack library shipped
// with the program and what the user took of it, suggestions drawn from the
// user's memories, import codes and the marketplace list, and the onboarding
// stage.
import { routeTable } from "../core/routes.js";
import * as discover from "./discover_routes.js";
import * as onboarding from "./onboarding_routes.js";
import * as packs from "./pack_routes.js";
import * as share from "./share_routes.js";

export { migrations } from "./migrations.js";

export const routes = Object.fromEntries(routeTable({ discover, onboarding, packs, share }));
