// A data folder with every table in place and the packs routes bound to it,
// beside the memories routes of the same folder.
import { routes as uncheckedRoutes } from "../../packs/index.js";
import { memoryHome } from "../memories/helpers.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

export function packsHome() {
  const m = memoryHome();
  return { ...m, pack: (route, params = {}) => routes[route](params, m.context) };
}
