// Run by keyring.test.js in a child process inside a D-Bus session of its
// own (or none): our server with the real key store takes the steps' routes
// and reports what it answered, logged and left in the keyring.
import { Entry } from "@napi-rs/keyring";
import { loadContracts } from "../../core/contracts.js";
import { openDatabase } from "../../core/db.js";
import { createZelkoServer } from "../../core/http_server.js";
import { migrate } from "../../core/migrate.js";
import { createProgress } from "../../core/progress.js";
import { routeTable } from "../../core/routes.js";
import { KEYRING_SERVICE } from "../../models/keys.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { post } from "../helpers.js";

export async function runScenario(dataDir, providerUrl, steps) {
  const db = openDatabase(dataDir);
  migrate(db, SUBSYSTEMS);
  const logged = [];
  const log = (line) => {
    logged.push(line);
    process.stderr.write(`[zelko] ${line}\n`);
  };
  const context = { db, dataDir, progress: createProgress(), log, endpoints: { openai: { baseUrl: providerUrl } } };
  const server = createZelkoServer({
    routes: routeTable(SUBSYSTEMS),
    contracts: loadContracts(),
    token: "t",
    context,
    log,
  });;
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();

  const answers = [];
  for (const [route, params] of JSON.parse(steps)) {
    answers.push((await post(port, route, { token: "t", body: JSON.stringify(params) })).reply);
  }
  let keyring;
  try {
    keyring = new Entry(KEYRING_SERVICE, "openai").getPassword();
  } catch (error) {
    keyring = `unavailable: ${error.message}`;
  }
  server.close();
  db.close();
  process.stdout.write(JSON.stringify({ answers, keyring, logged }));
}
