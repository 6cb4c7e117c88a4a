// Our team server for one test file: a temporary database and its mail
// caught on 127.0.0.1. `start(env)` also points the program in that home at
// it through its setting, written before the program starts; `startAlone()`
// leaves the program to be pointed at it in the window. Stopped after the file.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after } from "node:test";
import { startTestServer } from "../../../teamserver/test/harness.js";
import { startSmtpCatcher } from "../../../teamserver/test/smtp_catcher.js";
import { openDatabase } from "../../../zelko/core/db.js";
import { migrations as coreMigrations } from "../../../zelko/core/migrations.js";
import { setSetting } from "../../../zelko/core/settings.js";
import { TEAM_SERVER_SETTING } from "../../../zelko/account/team_client.js";

export function teamServerForFile() {
  const team = {
    async startAlone() {
      team.folder = mkdtempSync(path.join(tmpdir(), "tavro-e2e-team-"));
      team.mail = await startSmtpCatcher();
      team.server = await startTestServer({ database: path.join(team.folder, "teamserver.db"), mail: team.mail });
    },
    async start(env) {
      await team.startAlone();
      const dataFolder = path.join(env.HOME, ".tavro");
      mkdirSync(dataFolder, { recursive: true });
      const db = openDatabase(dataFolder);
      for (const step of coreMigrations) step.up(db);
      setSetting(db, TEAM_SERVER_SETTING, team.server.url);
      db.close();
    },
  };
  after(async () => {
    await team.server?.close();
    await team.mail?.close();
    if (team.folder) rmSync(team.folder, { recursive: true, force: true });
  });
  return team;
}
