// OpenClaw would connect to the user's cloud memory through a browser
// sign-in on the team server and the team server's MCP endpoint. Neither
// exists in this version, so every road says plainly that OpenClaw is not
// available rather than showing a connection that reaches nothing.
import fs from "node:fs";
import path from "node:path";
import { exists } from "./config_files.js";
import { homeDir } from "./home.js";

export const OPENCLAW_UNAVAILABLE_TEXT =
  "OpenClaw can't connect to Tavro yet: the team server has no sign-in or MCP endpoint for it in this version.";

async function onPath(name, env = process.env) {
  for (const folder of (env.PATH ?? "").split(path.delimiter).filter(Boolean)) {
    try {
      await fs.promises.access(path.join(folder, name), fs.constants.X_OK);
      return true;
    } catch {
      // not in this folder
    }
  }
  return false;
}

export async function openclawState() {
  const installed = (await onPath("openclaw")) || (await exists(path.join(homeDir(), ".openclaw")));
  return { connected: false, detected: installed, installed };
}

const notAvailable = () => ({ ok: false, error: OPENCLAW_UNAVAILABLE_TEXT });

export const routes = {
  openclaw_state: () => openclawState(),
  openclaw_set: () => openclawState(),
  openclaw_windows_connect_start: notAvailable,
  openclaw_windows_connect_finish: notAvailable,
};
