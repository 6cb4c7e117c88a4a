// The routes behind the bots Memory page and the place memories are built.
import * as engine from "./engine_routes.js";
import * as page from "./page_routes.js";

export const routes = { ...page.routes, ...engine.routes };
