// Provider keys against a real Secret Service: each test that needs one
// starts gnome-keyring-daemon in a D-Bus session of its own, unlocked with a
// throwaway password, under a temporary HOME.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { KEY_FILE } from "../../models/keys.js";
import { MODEL_SETTINGS_FILE } from "../../models/store.js";
import { scratchFolder } from "../scratch.js";
import { fakeOpenAi } from "./fakes.js";

const SCENARIO = fileURLToPath(new URL("./keyring_scenario.js", import.meta.url));
const KEY = "sk-TEST-1234";
// The daemon may answer before it owns the Secret Service's name on the bus.
const WAIT_FOR_SERVICE =
  "for i in $(seq 50); do dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus " +
  "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && break; sleep 0.1; done";
const hasKeyring = ["dbus-run-session", "gnome-keyring-daemon"].every(
  (program) => spawnSync("sh", ["-c", `command -v ${program}`]).status === 0,
);

function filesUnder(folder) {
  return fs.readdirSync(folder, { withFileTypes: true, recursive: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.join(entry.parentPath ?? entry.path, entry.name));
}

// Runs the scenario with HOME in a scratch folder, in its own keyring
// session when `keyring` is true, else with no session bus at all.
async function runInSession(t, { keyring, steps, before = () => {} }) {
  const provider = await fakeOpenAi(t, { key: KEY, prefix: "/v1" });
  const home = scratchFolder(t);
  const dataDir = path.join(home, ".tavro");
  fs.mkdirSync(dataDir);
  before(dataDir);
  // A daemon that has just started can be slow to answer on a loaded
  // machine; the keyring's own time-out is not what these tests measure.
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, ".local/share"),
    // The daemon's sockets live and vanish outside the home that is searched.
    XDG_RUNTIME_DIR: scratchFolder(t),
    TAVRO_KEYRING_TIMEOUT_MS: "120000",
  };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  const call = `import { runScenario } from ${JSON.stringify(SCENARIO)};
    await runScenario(${JSON.stringify(dataDir)}, ${JSON.stringify(`${provider.url}/v1`)}, ${JSON.stringify(JSON.stringify(steps))});`;
  const node = [process.execPath, "--input-type=module", "-e", call]
    .map((word) => `'${word.replaceAll("'", "'\\''")}'`)
    .join(" ");
  const script = keyring
    ? `printf throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null && ${WAIT_FOR_SERVICE} && ${node}`
    : node;
  const command = keyring ? ["dbus-run-session", "--", "sh", "-c", script] : ["sh", "-c", script];
  const child = spawn(command[0], command.slice(1), { env, stdio: ["ignore", "pipe", "pipe"] });
  let out = "";
  let errors = "";
  child.stdout.on("data", (chunk) => (out += chunk));
  child.stderr.on("data", (chunk) => (errors += chunk));
  const code = await new Promise((resolve) => child.once("exit", resolve));
  assert.equal(code, 0, errors);
  return { ...JSON.parse(out), errors, home, dataDir, provider };
}

const SAVE_AND_TEST = [
  ["local_models_set", { settings: { aiMode: "cloud", cloudProvider: "openai", cloudModel: "gpt-x", openaiKey: KEY } }],
  ["cloud_test", { provider: "openai", key: null }],
  ["cloud_status", {}],
];

function holdersOfKey(home) {
  return filesUnder(home).filter((file) => fs.readFileSync(file).includes(KEY));
}

test("a saved key lives in the keyring alone and is tested from there", { skip: !hasKeyring && "no gnome-keyring" }, async (t) => {
  const run = await runInSession(t, { keyring: true, steps: SAVE_AND_TEST });
  const [saved, tested, status] = run.answers;
  assert.equal(saved.ok, true);
  assert.deepEqual(tested, { ok: true, data: { ok: true } });
  assert.equal(run.provider.requests.at(-1).headers.authorization, `Bearer ${KEY}`);
  assert.deepEqual([status.data.hasOpenaiKey, status.data.keyHint, status.data.keyStore], [true, "…1234", "keyring"]);
  assert.equal(run.keyring, KEY);
  assert.deepEqual(holdersOfKey(run.home), []);
  assert.ok(!run.errors.includes(KEY) && !JSON.stringify(run.logged).includes(KEY));
  assert.ok(!JSON.stringify(run.answers).includes(KEY));
});

test("a key in an old settings file moves to the keyring", { skip: !hasKeyring && "no gnome-keyring" }, async (t) => {
  const run = await runInSession(t, {
    keyring: true,
    steps: [["cloud_status", {}], ["cloud_test", {}]],
    before: (dataDir) =>
      fs.writeFileSync(
        path.join(dataDir, MODEL_SETTINGS_FILE),
        JSON.stringify({ aiMode: "cloud", cloudProvider: "openai", openaiKey: KEY }),
      ),
  });
  assert.equal(run.answers[0].data.keyStore, "keyring");
  assert.deepEqual(run.answers[1].data, { ok: true });
  assert.equal(run.keyring, KEY);
  assert.deepEqual(holdersOfKey(run.home), []);
  assert.equal(JSON.parse(fs.readFileSync(path.join(run.dataDir, MODEL_SETTINGS_FILE), "utf8")).aiMode, "cloud");
});

test("with no keyring service the key is only in the owner-only file", async (t) => {
  const run = await runInSession(t, { keyring: false, steps: SAVE_AND_TEST });
  const [, tested, status] = run.answers;
  assert.deepEqual(tested.data, { ok: true });
  assert.equal(status.data.keyStore, "file");
  const keyFile = path.join(run.dataDir, KEY_FILE);
  assert.deepEqual(holdersOfKey(run.home), [keyFile]);
  assert.equal(fs.statSync(keyFile).mode & 0o777, 0o600);
  assert.ok(!run.errors.includes(KEY));
});
