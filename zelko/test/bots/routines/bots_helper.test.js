// The background helper: installed as a user service, and running routines
// on time while our server is not running.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { UNIT_NAME } from "../../../bots/routines/helper_service.js";
import { lockHolder, takeLockForServer } from "../../../bots/routines/scheduler_lock.js";
import { botsFixture, openaiModel } from "../bots_fixture.js";
import { startStreamModel } from "../fake_stream_model.js";

const HELPER = fileURLToPath(new URL("../../../routines_helper.js", import.meta.url));

function serviceFixture(t, { systemd }) {
  const fixture = botsFixture(t);
  const config = path.join(fixture.home, ".config");
  const ran = [];
  const started = [];
  Object.assign(fixture.context, {
    env: { HOME: fixture.home, XDG_CONFIG_HOME: config },
    commands: { run: async (file, args) => (ran.push([file, ...args]), { code: systemd ? 0 : 1, stdout: "", stderr: "" }) },
    startDetached: (file, args, env) => started.push([file, ...args, env.TAVRO_HOME]),
  });
  return { ...fixture, config, ran, started };
}

test("with a systemd session the helper becomes a user unit that runs our helper on this data folder", async (t) => {
  const { call, config, ran, dataDir } = serviceFixture(t, { systemd: true });
  assert.deepEqual(await call("bots_helper_status"), { installed: false, running: false, supported: true });
  assert.deepEqual(await call("bots_helper_install"), { ok: true, how: "systemd" });
  const unit = fs.readFileSync(path.join(config, "systemd", "user", UNIT_NAME), "utf8");
  assert.match(unit, new RegExp(`Environment="TAVRO_HOME=${dataDir}"`));
  assert.match(unit, new RegExp(`ExecStart="${process.execPath}" "${HELPER}"`));
  assert.match(unit, /Restart=always/);
  assert.deepEqual(ran.slice(1), [["systemctl", "--user", "daemon-reload"], ["systemctl", "--user", "enable", "--now", UNIT_NAME]]);
  assert.equal((await call("bots_helper_status")).installed, true);
  await call("bots_helper_uninstall");
  assert.equal(fs.existsSync(path.join(config, "systemd", "user", UNIT_NAME)), false);
  assert.deepEqual(ran.at(-2), ["systemctl", "--user", "disable", "--now", UNIT_NAME]);
  assert.equal((await call("bots_helper_status")).installed, false);
});

test("without systemd the helper is an autostart entry, started at once", async (t) => {
  const { call, config, started, dataDir } = serviceFixture(t, { systemd: false });
  assert.deepEqual(await call("bots_helper_install"), { ok: true, how: "autostart" });
  const entry = fs.readFileSync(path.join(config, "autostart", "tavro-routines.desktop"), "utf8");
  assert.match(entry, new RegExp(`TAVRO_HOME='${dataDir}' '${process.execPath}' '${HELPER}'`));
  assert.deepEqual(started, [[process.execPath, HELPER, dataDir]]);
});

test("a data folder whose name could change the service's lines is refused", async (t) => {
  const fixture = serviceFixture(t, { systemd: true });
  fixture.context.dataDir = `${fixture.dataDir}"\nExecStartPre=/bin/sh`;
  await assert.rejects(fixture.call("bots_helper_install"), /unusual characters/);
});

test("the helper runs a routine on time while our server is closed, and hands back when it starts", async (t) => {
  const model = await startStreamModel([{ text: ["Numbers sent."] }]);
  t.after(model.close);
  const { call, db, dataDir, useModel } = botsFixture(t);
  useModel(openaiModel(model.url));
  const { bot } = await call("bots_ensure_standard");
  const { job } = await call("bots_job_save", {
    job: { bot_id: bot.id, name: "Numbers", what: "Send me the numbers", schedule: { rrule: "FREQ=DAILY;BYHOUR=9" }, enabled: true },
  });
  // Far enough ahead for the helper to start on a busy machine.
  const due = Date.now() + 8000;
  db.prepare("UPDATE bot_jobs SET next_run_at = ? WHERE id = ?").run(due, job.id);

  const helper = spawn(process.execPath, [HELPER], { env: { ...process.env, TAVRO_HOME: dataDir, TAVRO_HELPER_POLL_MS: "100" }, stdio: "ignore" });
  const exited = new Promise((resolve) => helper.on("exit", resolve));
  t.after(() => helper.kill());
  let ready = null;
  let run;
  for (let i = 0; i < 600 && run?.status !== "done"; i += 1) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    if (ready === null && lockHolder(dataDir)?.role === "helper") ready = Date.now();
    run = db.prepare("SELECT * FROM bot_runs WHERE job_id = ?").get(job.id);
  }
  assert.equal(run?.status, "done");
  // On a slow machine the helper may only be up after the routine's time:
  // then it runs the routine as soon as it is.
  const expected = Math.max(due, ready);
  assert.ok(run.queued_at >= due && run.queued_at < expected + 1500, `it ran on time: ${run.queued_at - expected} ms after`);
  assert.equal(lockHolder(dataDir).role, "helper");

  takeLockForServer(dataDir);
  assert.equal(await exited, 0);
  assert.equal(lockHolder(dataDir).role, "server");
});
