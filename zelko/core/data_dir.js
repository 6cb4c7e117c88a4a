// The data folder, which the desktop program always hands over as TAVRO_HOME,
// and the user's home folder, which tests point HOME at.
import os from "node:os";
import path from "node:path";

export function homeDir(env = process.env) {
  return env.HOME || os.homedir();
}

export function dataDir(env = process.env) {
  return env.TAVRO_HOME !== undefined ? env.TAVRO_HOME : path.join(os.homedir(), ".tavro");
}
