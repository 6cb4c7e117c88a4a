// The team server's own key, from which join codes are made, so that the
// database never holds a usable code. It is the TAVRO_TEAMSERVER_SECRET_KEY
// setting; on SQLite without it, a random key kept owner-only beside the
// database file. Several servers over one PostgreSQL must share it, so there
// the setting is required.
import { readFileSync, writeFileSync } from "node:fs";
import { createHash, randomBytes } from "node:crypto";
import path from "node:path";

const derive = (text) => createHash("sha256").update(text).digest();

export function serverKey(config) {
  if (config.secretKey) {
    if (config.secretKey.length < 32) throw new Error("TAVRO_TEAMSERVER_SECRET_KEY must have at least 32 characters");
    return derive(config.secretKey);
  }
  if (/^postgres(ql)?:\/\//.test(config.database))
    throw new Error("set TAVRO_TEAMSERVER_SECRET_KEY (32 characters or more) when the database is PostgreSQL");
  const file = path.join(path.dirname(config.database), "server.key");
  try {
    return derive(readFileSync(file, "utf8").trim());
  } catch (error) {
    if (error.code !== "ENOENT") throw error;
  }
  try {
    writeFileSync(file, `${randomBytes(32).toString("base64url")}\n`, { flag: "wx", mode: 0o600 });
  } catch (error) {
    if (error.code !== "EEXIST") throw error;
  }
  return derive(readFileSync(file, "utf8").trim());
}
