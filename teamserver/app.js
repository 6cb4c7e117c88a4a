// The team server assembled: the data layer with every module's migrations
// applied, the route table of every module, and the HTTP server over them.
import { openDatabase } from "./core/db.js";
import { migrate } from "./core/migrate.js";
import { createHttpServer } from "./core/http.js";
import { createMailer } from "./core/mail.js";
import { serverKey } from "./core/server_key.js";
import { authenticator } from "./accounts/sessions.js";
import { accounts } from "./accounts/index.js";
import { teams } from "./teams/index.js";
import { sharing } from "./sharing/index.js";
import { cloud } from "./cloud/index.js";
import { devices } from "./devices/index.js";
import { audit } from "./audit/index.js";
import { brains } from "./brains/index.js";
import { support, supportWarning } from "./support/index.js";
import { market } from "./market/index.js";
import { aiRules } from "./ai_rules/index.js";
import { mail as forwardedMail, startMailReceiver } from "./mail/index.js";
import { linkedin } from "./linkedin/index.js";
import { oauth } from "./oauth/index.js";
import { cloudMcp } from "./mcp/index.js";
import { RECOMMENDED_PASSWORD_COST } from "./accounts/secrets.js";

export const MODULES = [accounts, teams, sharing, cloud, devices, audit, brains, support, market, aiRules, forwardedMail, linkedin, oauth, cloudMcp];

export const allMigrations = () => MODULES.flatMap((module) => module.migrations);

const health = { method: "GET", path: "/v1/health", auth: "none", handler: async (_, context) => ({ engine: context.db.engine }) };

export async function startTeamServer(config, { log, now = Date.now, fetch: fetchImpl } = {}) {
  const key = serverKey(config);
  const db = openDatabase(config.database);
  await migrate(db, allMigrations());
  const warning = supportWarning(config);
  if (warning) log(warning);
  if (config.passwordCost < RECOMMENDED_PASSWORD_COST)
    log(`passwords are hashed at scrypt cost 2^${config.passwordCost}, below the recommended 2^${RECOMMENDED_PASSWORD_COST}`);
  const mail = createMailer({ smtpUrl: config.smtpUrl, from: config.mailFrom });
  const context = { db, config, mail, log, now, fetch: fetchImpl, serverKey: key };
  const server = createHttpServer({
    routes: [health, ...MODULES.flatMap((module) => module.routes)],
    authenticate: authenticator(context),
    log,
    context,
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(config.port, config.host, resolve);
  });
  const { port } = server.address();
  const receiver = config.mailDomain && config.mailPort !== null ? await startMailReceiver(context) : null;
  return {
    url: `http://${config.host}:${port}`,
    mailPort: receiver?.port ?? null,
    context,
    close: async () => {
      await receiver?.close();
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(resolve));
      mail.close();
      await db.close();
    },
  };
}
