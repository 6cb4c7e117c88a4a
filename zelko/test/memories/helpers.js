// A data folder with every table in place and the memories routes bound to it,
// in a temporary home of its own.
import fs from "node:fs";
import path from "node:path";
import { openDatabase } from "../../core/db.js";
import { migrate } from "../../core/migrate.js";
import { createProgress } from "../../core/progress.js";
import { routes as uncheckedRoutes } from "../../memories/index.js";
import { buildRunner } from "../../memories/build_runner.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { checkedRoutes, tempFolder } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

export function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// The vault is the one memory location unless `scope` is false.
export function memoryHome({ scope = true } = {}) {
  const home = tempFolder();
  const saved = process.env.HOME;
  process.env.HOME = home;
  const dataDir = path.join(home, ".tavro");
  const db = openDatabase(dataDir);
  migrate(db, SUBSYSTEMS);
  const context = { db, dataDir, progress: createProgress(), log: () => {} };
  const vault = path.join(home, "vault");
  if (scope) {
    fs.mkdirSync(vault, { recursive: true });
    write(path.join(dataDir, "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
  }
  return {
    home,
    dataDir,
    context,
    vault,
    call: (route, params = {}) => routes[route](params, context),
    // Starts a build of the root and waits for it to end.
    async build(root) {
      const started = routes.memories_build({ root }, context);
      await buildRunner(context).finished();
      return started;
    },
    async close() {
      await buildRunner(context).finished();
      db.close();
      process.env.HOME = saved;
      fs.rmSync(home, { recursive: true, force: true });
    },
  };
}
