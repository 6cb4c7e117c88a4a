// Starting WebKitWebDriver with a session on the real program, and the small
// helpers the checks share.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import {
  mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync,
} from "node:fs";
import net from "node:net";
import { availableParallelism, tmpdir } from "node:os";
import path from "node:path";
import { after, before } from "node:test";
import { Builder, By, until as untilElement } from "selenium-webdriver";

export const repo = path.resolve(import.meta.dirname, "../../..");
export const tavro = path.join(repo, "build/tavro");
export const shots = path.join(repo, "tests/e2e/screenshots");

// Every deadline of the checks is the time the event takes on a quiet fast
// machine times this factor: a loaded two-core machine draws, starts and
// answers several times slower. TAVRO_E2E_PATIENCE sets it.
export const PATIENCE =
  Number(process.env.TAVRO_E2E_PATIENCE) > 0
    ? Number(process.env.TAVRO_E2E_PATIENCE)
    : availableParallelism() <= 2 ? 4 : 2;
export const patient = (ms) => Math.round(ms * PATIENCE);

// The driver's waits take their deadlines through `patient`, so a check
// names the event it waits for and how long it takes on a quiet machine.
function patientDriver(driver) {
  const wait = driver.wait.bind(driver);
  driver.wait = (condition, timeout, ...rest) =>
    wait(condition, timeout === undefined ? undefined : patient(timeout), ...rest);
  return driver;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, quietMs) {
  const ms = patient(quietMs);
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const open = await new Promise((resolve) => {
      const s = net.connect(port, "127.0.0.1", () => { s.destroy(); resolve(true); });
      s.once("error", () => resolve(false));
    });
    if (open) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`WebKitWebDriver did not listen on ${port} within ${ms} ms`);
}

export function withTimeout(promise, quietMs, what) {
  const ms = patient(quietMs);
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took over ${ms} ms`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// A line that shows for a moment (a card's done text before the card leaves)
// can come and go between two polls on a loaded machine. From this call on,
// the page itself records each text that elements matching `selector` show,
// and `waitForShownText` waits for one in that record.
export async function recordShownTexts(driver, selector) {
  await driver.executeScript(`
    const selector = arguments[0];
    const seen = ((window.__tavroShown ??= {})[selector] = []);
    const look = () => document.querySelectorAll(selector).forEach((element) => {
      if (!seen.includes(element.textContent)) seen.push(element.textContent);
    });
    look();
    new MutationObserver(look).observe(document.body, { subtree: true, childList: true, characterData: true });
  `, selector);
}

export async function waitForShownText(driver, selector, text, quietMs, what) {
  await driver.wait(async () => {
    const seen = await driver.executeScript("return window.__tavroShown?.[arguments[0]] ?? []", selector);
    return seen.some((shown) => shown.includes(text));
  }, quietMs, what);
}

// The model settings of a computer whose user chose the fake model at `url`
// before this start, so the onboarding does not ask for an engine again.
export function chooseFakeModel(env, url) {
  const data = path.join(env.HOME, ".tavro");
  mkdirSync(data, { recursive: true });
  writeFileSync(path.join(data, "local-models.json"), JSON.stringify({
    aiMode: "local", chatProvider: "ollama", chatModel: "fake-chat", ollamaHost: url, engineChosen: true,
  }));
}

// A temporary home for the program, never the real one.
export function temporaryEnvironment() {
  const root = mkdtempSync(path.join(tmpdir(), "tavro-e2e-"));
  const home = path.join(root, "home");
  const runtime = path.join(root, "runtime");
  mkdirSync(home, { recursive: true });
  mkdirSync(runtime, { recursive: true, mode: 0o700 });
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, ".local/share"),
    XDG_CONFIG_HOME: path.join(home, ".config"),
    XDG_CACHE_HOME: path.join(home, ".cache"),
    XDG_RUNTIME_DIR: runtime,
  };
  delete env.TAVRO_HOME;
  const opened = installFakeOpener(root, env);
  return { root, env, opened };
}

// The system opener of the temporary home: a program registered for web
// addresses that only writes down what it was given. Answers that file.
function installFakeOpener(root, env) {
  const opened = path.join(root, "opened.txt");
  const script = path.join(root, "opener.sh");
  writeFileSync(script, `#!/bin/sh\necho "$1" >> '${opened}'\n`, { mode: 0o755 });
  const apps = path.join(env.XDG_DATA_HOME, "applications");
  mkdirSync(apps, { recursive: true });
  writeFileSync(path.join(apps, "tavro-test-opener.desktop"),
    `[Desktop Entry]\nType=Application\nName=Test opener\nExec=${script} %u\n` +
    "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(path.join(env.XDG_CONFIG_HOME, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=tavro-test-opener.desktop\n" +
    "x-scheme-handler/https=tavro-test-opener.desktop\n");
  return opened;
}

export async function startSession(env) {
  const port = await freePort();
  mkdirSync(shots, { recursive: true });
  const log = openSync(path.join(shots, "driver.log"), "w");
  const driverProcess = spawn("WebKitWebDriver", [`--port=${port}`], {
    env,
    stdio: ["ignore", log, log],
  });
  await waitForPort(port, 10000);
  const driver = await withTimeout(
    new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: "tavro",
        "webkitgtk:browserOptions": { binary: tavro, args: ["--automation"] },
      })
      .build(),
    30000,
    "starting the session",
  );
  await driver.manage().setTimeouts({ script: patient(15000), pageLoad: patient(20000), implicit: 0 });
  return { driver: patientDriver(driver), driverProcess };
}

export async function endSession({ driver, driverProcess }, root) {
  try {
    if (driver) await withTimeout(driver.quit(), 5000, "ending the session");
  } catch {
    // The driver is ended below either way.
  }
  if (driverProcess && driverProcess.exitCode === null) driverProcess.kill("SIGKILL");
  // The web process may still be writing its shader cache into the home for a
  // moment after the program ended: retry, and never fail a check over a
  // leftover temporary folder.
  try {
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (e) {
    console.error(`e2e: could not remove ${root}: ${e.message}`);
  }
}

// One program for the whole test file, started in a temporary home once the
// page is ready. `prepare(env)` runs in that home before the program starts.
// The answer is filled in by the file's `before` hook: `driver`,
// `driverProcess`, and `root`, `env`, `opened` of temporaryEnvironment.
export function sessionForFile(prepare = async () => {}) {
  const session = {};
  before(async () => {
    Object.assign(session, temporaryEnvironment());
    await prepare(session.env);
    Object.assign(session, await startSession(session.env));
    await pageReady(session.driver);
  });
  after(async () => {
    await endSession(session, session.root);
  });
  return session;
}

// Launches build/tavro a second time with `args` beside the running one and
// answers its exit code; it must end within 10 s.
export function secondLaunch(env, args) {
  const second = spawn(tavro, args, { env, stdio: "ignore" });
  return withTimeout(
    new Promise((resolve) => second.once("exit", (c) => resolve(c))),
    10000,
    "the second launch",
  ).catch((e) => {
    second.kill("SIGKILL");
    throw e;
  });
}

// Waits until the page has loaded and the bridge is there.
export async function pageReady(driver) {
  await driver.wait(
    () => driver.executeScript("return document.readyState === 'complete' && !!window.__TAVRO__"),
    15000,
    "the page with its bridge",
  );
  // Two frames later the first paint is on screen, for the screenshots.
  await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
}

// Loads the page again with `params` as its query and waits until it is ready.
export async function openPage(driver, params) {
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams(params).toString();
  await driver.get(page.toString());
  await pageReady(driver);
}

// Calls a command through the page's bridge; answers {ok, value} or {ok, error}.
// A temporary home has nothing indexed, so the program asks to set the
// device up; checks of other screens answer "Later" for the session.
export const SKIP_DEVICE_SETUP = 'sessionStorage.setItem("tavro-device-setup-skip", "1");';

// The classic shell is an internal preview, open to the build's reserved test
// account; the page reads these keys when it next loads.
export function chooseClassicShell(driver) {
  return driver.executeScript(`
    localStorage.setItem("tavro-account", JSON.stringify({ email: "preview@tavro.test", uid: null }));
    localStorage.setItem("tavro-phase", "app");
    localStorage.setItem("tavro-classic-view", "1");
    ${SKIP_DEVICE_SETUP}`);
}

export function invoke(driver, name, args = {}) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__TAVRO__.invoke(arguments[0], arguments[1]).then(
       (value) => done({ ok: true, value }),
       (error) => done({ ok: false, error: String(error), type: typeof error }));`,
    name,
    args,
  );
}

// WebDriver takes its picture of the window after the page's next drawn
// frame. Without the GL compositor an idle page draws no frame, and that wait
// never ends. While the picture is taken a transparent pixel changes colour on
// every animation frame, so there is always a next frame; nothing shows.
export async function screenshot(driver, name) {
  await driver.executeScript(`
    const pixel = document.createElement("div");
    pixel.id = "e2e-next-frame";
    pixel.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none";
    document.documentElement.appendChild(pixel);
    let odd = false;
    const tick = () => {
      if (!pixel.isConnected) return;
      odd = !odd;
      pixel.style.background = odd ? "rgba(255, 255, 255, 0)" : "rgba(0, 0, 0, 0)";
      requestAnimationFrame(tick);
    };
    tick();`);
  let png;
  try {
    png = await driver.takeScreenshot();
  } finally {
    await driver.executeScript(`document.getElementById("e2e-next-frame")?.remove();`);
  }
  writeFileSync(path.join(shots, `${name}.png`), png, "base64");
}

// The processes whose parent is `parent`, zombies included.
function childPids(parent) {
  const pids = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      if (Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === parent) pids.push(Number(entry));
    } catch {
      // The process ended while we looked.
    }
  }
  return pids;
}

// The running tavro processes that `parent` started.
export function programsOf(parent) {
  return childPids(parent).filter((pid) => {
    try {
      return readlinkSync(`/proc/${pid}/exe`) === tavro;
    } catch {
      return false;
    }
  });
}

export function isRunning(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2)[0] !== "Z";
  } catch {
    return false;
  }
}

// The running child processes of `parent`, with their command lines.
export function childrenOf(parent) {
  const children = [];
  for (const pid of childPids(parent)) {
    if (!isRunning(pid)) continue;
    try {
      children.push({ pid, cmdline: readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0").filter(Boolean) });
    } catch {
      // The process ended while we looked.
    }
  }
  return children;
}

// Polls `check` every 100 ms until it holds or `ms` have passed.
export async function until(check, ms) {
  const end = Date.now() + patient(ms);
  while (!check() && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
  return check();
}

// A vault of notes in the temporary home, confirmed as the memory's only
// folder. Answers the vault's path.
export function confirmedVault(env, notes) {
  const vault = path.join(env.HOME, "vault");
  mkdirSync(vault, { recursive: true });
  for (const [name, text] of Object.entries(notes)) writeFileSync(path.join(vault, name), text);
  mkdirSync(path.join(env.HOME, ".tavro"), { recursive: true });
  writeFileSync(path.join(env.HOME, ".tavro", "memory-scope.json"), JSON.stringify({ confirmed: true, folders: [vault] }));
  return vault;
}

// Builds the memories of the vault through our server once it answers, and
// waits until the listed active memories satisfy `ready`.
export async function builtMemories(driver, vault, ready) {
  await driver.wait(async () => (await invoke(driver, "zelko_up", {})).value?.up === true, 30000, "the memory server answering")
    .catch(() => {});
  const built = await invoke(driver, "build_memories", { root: vault });
  assert.equal(built.ok, true, JSON.stringify(built));
  await driver.wait(async () => {
    const answer = await invoke(driver, "list_memories", { q: "", status: "active", limit: 100 });
    return answer.ok && ready(answer.value.memories);
  }, 40000, "the built memories");
}

// A bot route through the command the page uses: {data} or {error} with the route's error text.
export async function botsRoute(driver, route, args = {}) {
  const answer = await invoke(driver, "bots_call", { route, args });
  assert.equal(answer.ok, true, answer.error);
  return answer.value.ok === true ? { data: answer.value.data } : { error: answer.value.error };
}

// The bot list once the server is up; until it is, the route says the server is not running.
export async function botListWhenUp(driver) {
  const end = Date.now() + patient(15000);
  let last;
  while (Date.now() < end) {
    last = await botsRoute(driver, "bots_list");
    if (!last.error || last.error !== "zelko not running") return last;
    await new Promise((r) => setTimeout(r, 250));
  }
  return last;
}

// The bots interface after onboarding, in the light theme, with the bot's
// name prompt answered when it is asked.
export async function botsInterfaceReady(driver) {
  await driver.executeScript(`localStorage.setItem("tavro-phase", "app"); localStorage.setItem("tavro-theme", "light"); ${SKIP_DEVICE_SETUP}`);
  await driver.navigate().refresh();
  await pageReady(driver);
  await driver.wait(untilElement.elementLocated(By.css('nav.b-rail[aria-label="Bots"]')), 15000, "the bots rail");
  const list = await botListWhenUp(driver);
  if (!list.error && !list.data.name_prompt_done) {
    const prompt = await driver.wait(untilElement.elementLocated(By.css('[role="dialog"][aria-label="Name your bot"]')), 10000, "the name prompt");
    const save = await driver.wait(untilElement.elementLocated(By.xpath('//button[normalize-space(.)="Save name"]')), 10000, "the button Save name");
    await save.click();
    await driver.wait(untilElement.stalenessOf(prompt), 5000, "the name prompt to close");
  }
}

// A screenshot once the window has painted its last change.
export async function paintedScreenshot(driver, name) {
  await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
  await screenshot(driver, name);
}

// Waits until nothing matches the locator. An element removed while the
// driver makes its handle counts as not gone yet; the next poll looks again.
export function untilGone(driver, locator, ms, message) {
  const none = () => driver.findElements(locator).then((found) => found.length === 0, (error) => {
    if (error.name === "StaleElementReferenceError") return false;
    throw error;
  });
  return driver.wait(none, ms, message);
}

// Waits for the first element the locator finds. An element removed while
// the driver makes its handle is looked for again at the next poll.
export function untilFound(driver, locator, ms, message) {
  const first = () => driver.findElements(locator).then((found) => found[0] ?? false, (error) => {
    if (error.name === "StaleElementReferenceError") return false;
    throw error;
  });
  return driver.wait(first, ms, message);
}

// Finds and clicks in one go, again when the page redrew the element between
// the two (the sidebar's status polls redraw parts of the window).
export async function clickFresh(driver, locator, ms = 10000) {
  await driver.wait(async () => {
    try {
      await driver.findElement(locator).click();
      return true;
    } catch (error) {
      if (error.name === "StaleElementReferenceError" || error.name === "NoSuchElementError") return false;
      throw error;
    }
  }, ms, `clicking ${locator}`);
}

// The bots interface in the light theme, past the first bot's name prompt;
// answers the rail's account button.
export async function openBotsWindow(driver) {
  await botsInterfaceReady(driver);
  return driver.findElement(By.css('.b-rail-foot button[aria-label="Account"]'));
}

// The bots interface on the standard bot (its name prompt kept), chatting
// with the fake model server at `modelUrl`. Answers the standard bot.
export async function standardBotOnModel(driver, modelUrl) {
  await driver.executeScript(`localStorage.setItem("tavro-phase", "app"); ${SKIP_DEVICE_SETUP}`);
  await driver.navigate().refresh();
  await pageReady(driver);
  await driver.wait(untilElement.elementLocated(By.css('nav.b-rail[aria-label="Bots"]')), 15000, "the bots rail");
  let listed = null;
  const end = Date.now() + patient(15000);
  while (!listed?.bot && Date.now() < end) {
    const { data } = await botsRoute(driver, "bots_list");
    listed = { bot: data?.bots?.find((b) => b.is_standard), promptDone: data?.name_prompt_done };
    if (!listed.bot) await new Promise((r) => setTimeout(r, 250));
  }
  if (!listed?.bot) throw new Error("the bots engine never listed the standard bot");
  if (!listed.promptDone) {
    const prompt = await driver.wait(untilElement.elementLocated(By.css('[role="dialog"][aria-label="Name your bot"]')), 5000, "the name prompt");
    await prompt.findElement(By.xpath('.//button[starts-with(normalize-space(.), "Keep")]')).click();
    await driver.wait(untilElement.stalenessOf(prompt), 5000, "the name prompt to close");
  }
  const set = await invoke(driver, "local_models_set", {
    settings: { aiMode: "local", chatProvider: "ollama", chatModel: "fake-chat", ollamaHost: modelUrl },
  });
  assert.equal(set.ok, true, set.error);
  return listed.bot;
}
