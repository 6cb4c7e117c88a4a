// A real PostgreSQL server for the tests: initdb into a temporary folder and
// pg_ctl on a free port of 127.0.0.1. PostgreSQL refuses to run as root, so
// under root the cluster belongs to a dedicated system user made for it.
import { execFile } from "node:child_process";
import { randomBytes } from "node:crypto";
import { promisify } from "node:util";
import { mkdtempSync, readdirSync, existsSync, rmSync, chownSync } from "node:fs";
import { tmpdir } from "node:os";
import net from "node:net";
import path from "node:path";

const run = promisify(execFile);
const CLUSTER_USER = "tavro-pgtest";

function binaries() {
  const root = "/usr/lib/postgresql";
  const versions = existsSync(root) ? readdirSync(root).filter((name) => /^\d+$/.test(name)) : [];
  if (versions.length === 0) throw new Error("PostgreSQL is not installed: run scripts/setup (Debian's postgresql package)");
  const bin = path.join(root, String(Math.max(...versions.map(Number))), "bin");
  return { initdb: path.join(bin, "initdb"), pgCtl: path.join(bin, "pg_ctl") };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export class NoClusterUser extends Error {}

const exists = (name) => run("getent", ["passwd", name]).then(() => true, () => false);

// The dedicated user, made if missing; else the system's "nobody".
async function clusterUser() {
  if (process.getuid() !== 0) return null;
  if (!(await exists(CLUSTER_USER)))
    await run("useradd", ["--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell", "/usr/sbin/nologin", CLUSTER_USER]).catch(() => {});
  const name = (await exists(CLUSTER_USER)) ? CLUSTER_USER : (await exists("nobody")) ? "nobody" : null;
  if (!name) throw new NoClusterUser(`PostgreSQL cannot run as root, and no unprivileged user (${CLUSTER_USER} or nobody) could be made`);
  const { stdout } = await run("id", ["-u", name]);
  const { stdout: group } = await run("id", ["-g", name]);
  return { name, uid: Number(stdout), gid: Number(group) };
}

export async function startPostgres() {
  const { initdb, pgCtl } = binaries();
  const user = await clusterUser();
  const folder = mkdtempSync(path.join(tmpdir(), "teamserver-pg-"));
  if (user) chownSync(folder, user.uid, user.gid);
  const as = (command, args) => (user ? run("runuser", ["-u", user.name, "--", command, ...args]) : run(command, args));
  const data = path.join(folder, "data");
  await as(initdb, ["-D", data, "-U", "postgres", "-A", "trust", "-E", "UTF8", "--no-sync", "--no-instructions"]);
  const port = await freePort();
  await as(pgCtl, [
    "-D", data, "-l", path.join(folder, "server.log"), "-w", "-t", "60",
    "-o", `-F -p ${port} -k ${folder} -c listen_addresses=127.0.0.1 -c max_connections=300`,
    "start",
  ]);
  return {
    ...usePostgres(`postgres://postgres@127.0.0.1:${port}/postgres`),
    stop: async () => {
      await as(pgCtl, ["-D", data, "-m", "immediate", "-w", "stop"]).catch(() => {});
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// A server that is already running (the test runner starts one for all test
// files), given by the address of its administrative database.
export function usePostgres(admin) {
  let made = 0;
  return {
    admin,
    // A fresh database for each server a test starts, so tests share nothing.
    newDatabase: async () => {
      const { default: pg } = await import("pg");
      // Process ids come round again during a long run, so the name has a
      // random part too.
      const name = `teamserver_${process.pid}_${randomBytes(4).toString("hex")}_${++made}`;
      const client = new pg.Client({ connectionString: admin });
      await client.connect();
      await client.query(`CREATE DATABASE ${name}`);
      await client.end();
      return admin.replace(/\/[^/]*$/, `/${name}`);
    },
    stop: async () => {},
  };
}
