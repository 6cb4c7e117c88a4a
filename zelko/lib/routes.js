// Routes come from one folder of small modules, one per subsystem; each
// exports `routes`, an object from route name to handler(params, context).
// Adding a subsystem's routes is dropping its module into the folder.
import fs from "node:fs/promises";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

export const ROUTES_FOLDER = fileURLToPath(new URL("../routes/", import.meta.url));

export async function loadRoutes(folder = ROUTES_FOLDER) {
  const routes = new Map();
  const files = (await fs.readdir(folder)).filter((name) => name.endsWith(".js")).sort();
  for (const file of files) {
    const module = await import(pathToFileURL(path.join(folder, file)).href);
    for (const [name, handler] of Object.entries(module.routes ?? {})) {
      if (typeof handler !== "function") throw new Error(`route ${name} of ${file} is not a function`);
      if (routes.has(name)) throw new Error(`route ${name} is registered twice (again in ${file})`);
      routes.set(name, handler);
    }
  }
  return routes;
}
