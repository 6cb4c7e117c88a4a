// The bots fixture with its home folder as the home the imports read, and
// a helper that writes an app's files under it.
import fs from "node:fs";
import path from "node:path";
import { botsFixture } from "../bots_fixture.js";

export function importsFixture(t) {
  const fixture = botsFixture(t);
  fixture.context.home = fixture.home;
  const write = (relative, text) => {
    const file = path.isAbsolute(relative) ? relative : path.join(fixture.home, relative);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
    return file;
  };
  const botFile = (id, name) => fs.readFileSync(path.join(fixture.dataDir, "bots", id, name), "utf8");
  return { ...fixture, write, botFile };
}

// Every file under `folder` (the data folder left out) with its text.
export function snapshot(folder, skip = ".tavro") {
  const files = {};
  const walk = (dir) => {
    for (const d of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, d.name);
      if (d.name === skip) continue;
      if (d.isDirectory()) walk(full);
      else files[path.relative(folder, full)] = fs.readFileSync(full, "utf8");
    }
  };
  walk(folder);
  return files;
}
