// A data folder with every table in place and the packs routes bound to it,
// beside the memories routes of the same folder.
import { routes } from "../../packs/index.js";
import { memoryHome } from "../memories/helpers.js";

export function packsHome() {
  const m = memoryHome();
  return { ...m, pack: (route, params = {}) => routes[route](params, m.context) };
}
