// The background helper as a user service: a systemd user unit where the
// user has a systemd session, else an XDG autostart entry (started at once
// too, and at each login after). Either runs routines_helper.js with this
// data folder. Commands go through `context.commands`, which tests replace.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { writeFileAtomic } from "../../core/atomic_file.js";
import { commandsOf } from "../../models/cli_tools.js";

export const UNIT_NAME = "tavro-routines.service";
const AUTOSTART_NAME = "tavro-routines.desktop";
const PID_FILE = "routines-helper.pid";
const HELPER_SCRIPT = fileURLToPath(new URL("../../routines_helper.js", import.meta.url));
const COMMAND_TIMEOUT_MS = 15_000;
// Paths go into a unit file and a desktop entry line; anything beyond these
// characters could change what those lines mean.
const PLAIN_PATH = /^[A-Za-z0-9 ._/@+-]+$/;

function configHome(context) {
  const env = context.env ?? process.env;
  return env.XDG_CONFIG_HOME || path.join(env.HOME || context.home || "", ".config");
}

function places(context) {
  return {
    unit: path.join(configHome(context), "systemd", "user", UNIT_NAME),
    autostart: path.join(configHome(context), "autostart", AUTOSTART_NAME),
  };
}

function helperProgram(context) {
  const node = context.nodePath ?? process.execPath;
  for (const file of [node, HELPER_SCRIPT, context.dataDir])
    if (!PLAIN_PATH.test(file)) throw new Error(`The background helper cannot be set up from a folder whose name has unusual characters: ${file}`);
  return { node, script: HELPER_SCRIPT };
}

async function systemctl(context, ...args) {
  return commandsOf(context).run("systemctl", ["--user", ...args], { timeoutMs: COMMAND_TIMEOUT_MS });
}

async function hasSystemd(context) {
  if (process.platform !== "linux") return false;
  const ran = await systemctl(context, "show-environment").catch(() => ({ code: 1 }));
  return ran.code === 0;
}

export function writeHelperPid(dataDir, pid = process.pid) {
  writeFileAtomic(path.join(dataDir, PID_FILE), String(pid));
}

export function clearHelperPid(dataDir, pid = process.pid) {
  const file = path.join(dataDir, PID_FILE);
  if (helperPid(dataDir) === pid) fs.rmSync(file, { force: true });
}

// The process id of a living helper, else null.
function helperPid(dataDir) {
  const pid = Number(fs.readFileSync(path.join(dataDir, PID_FILE), { encoding: "utf8", flag: "r" }).trim());
  if (!Number.isInteger(pid) || pid <= 0) return null;
  try {
    process.kill(pid, 0);
    return pid;
  } catch {
    return null;
  }
}

function runningHelper(dataDir) {
  try {
    return helperPid(dataDir);
  } catch {
    return null;
  }
}

export function unitText({ node, script, dataDir }) {
  return [
    "[Unit]",
    "Description=Tavro routines while the window is closed",
    "",
    "[Service]",
    `Environment="TAVRO_HOME=${dataDir}"`,
    `ExecStart="${node}" "${script}"`,
    "Restart=always",
    "RestartSec=30",
    "",
    "[Install]",
    "WantedBy=default.target",
    "",
  ].join("\n");
}

export function autostartText({ node, script, dataDir }) {
  const loop = `while :; do TAVRO_HOME='${dataDir}' '${node}' '${script}'; sleep 30; done`;
  return [
    "[Desktop Entry]",
    "Type=Application",
    "Name=Tavro routines",
    "Comment=Runs Tavro routines while the window is closed",
    `Exec=sh -c "${loop}"`,
    "NoDisplay=true",
    "X-GNOME-Autostart-enabled=true",
    "",
  ].join("\n");
}

export async function bots_helper_status(_params, context) {
  const { unit, autostart } = places(context);
  const installed = fs.existsSync(unit) || fs.existsSync(autostart);
  return { installed, running: installed && runningHelper(context.dataDir) !== null, supported: process.platform === "linux" };
}

export async function bots_helper_install(_params, context) {
  if (process.platform !== "linux") throw new Error("The background helper is made for Linux in this build.");
  const program = { ...helperProgram(context), dataDir: context.dataDir };
  const { unit, autostart } = places(context);
  if (await hasSystemd(context)) {
    writeFileAtomic(unit, unitText(program), { makeFolder: true });
    for (const args of [["daemon-reload"], ["enable", "--now", UNIT_NAME]]) {
      const ran = await systemctl(context, ...args);
      if (ran.code !== 0) throw new Error(`systemctl --user ${args.join(" ")} failed: ${String(ran.stderr ?? "").trim() || `exit ${ran.code}`}`);
    }
    return { ok: true, how: "systemd" };
  }
  writeFileAtomic(autostart, autostartText(program), { makeFolder: true });
  if (runningHelper(context.dataDir) === null) {
    const start = context.startDetached ?? ((file, args, env) => spawn(file, args, { detached: true, stdio: "ignore", env }).unref());
    start(program.node, [program.script], { ...process.env, TAVRO_HOME: context.dataDir });
  }
  return { ok: true, how: "autostart" };
}

export async function bots_helper_uninstall(_params, context) {
  const { unit, autostart } = places(context);
  if (fs.existsSync(unit)) {
    await systemctl(context, "disable", "--now", UNIT_NAME);
    fs.rmSync(unit, { force: true });
    await systemctl(context, "daemon-reload");
  }
  if (fs.existsSync(autostart)) fs.rmSync(autostart, { force: true });
  const pid = runningHelper(context.dataDir);
  if (pid !== null) process.kill(pid, "SIGTERM");
  return { ok: true };
}

export const routes = { bots_helper_status, bots_helper_install, bots_helper_uninstall };
