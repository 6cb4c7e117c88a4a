// Links handed to a second launch reach the running program's page, and the
// Zelko server ends with window main.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  childrenOf, invoke, isRunning, programsOf, screenshot, secondLaunch, sessionForFile, until,
} from "../lib/support.js";

const session = sessionForFile();

test("a second launch with an import link ends at once and the page gets the code", async () => {
  const { driver } = session;
  // The shell takes a waiting code once, when it mounts, and our server's
  // start holds that call back; a code sent before both would be the shell's.
  await driver.wait(() => driver.executeScript("return !!document.querySelector('.app-root')"), 15000, "the shell");
  await driver.wait(async () => (await invoke(driver, "zelko_up")).value?.up === true, 30000, "our server");
  await driver.executeScript(`window.__imports = [];
    window.__TAVRO__.listen("deep-link://import", (code) => window.__imports.push(code));`);
  assert.equal(await secondLaunch(session.env, ["tavro://import?code=abcd"]), 0);
  const imports = await driver.wait(async () => {
    const got = await driver.executeScript("return window.__imports");
    return got.length ? got : null;
  }, 5000, "the deep-link://import event");
  assert.deepEqual(imports, ["abcd"]);
  // The event does not claim the code: the screen that mounts takes it, once.
  assert.deepEqual(await invoke(driver, "take_import_code"), { ok: true, value: "abcd" });
  assert.deepEqual(await invoke(driver, "take_import_code"), { ok: true, value: null });
  await screenshot(driver, "links-01-import-link");
});

test("closing window main stops the Zelko server and leaves no child process", async () => {
  const { driver, driverProcess } = session;
  const [program] = programsOf(driverProcess.pid);
  assert.ok(program, "the driver started build/tavro");
  assert.deepEqual(await invoke(driver, "zelko_up"), { ok: true, value: { up: true } });
  const children = childrenOf(program);
  const zelko = children.find((c) => c.cmdline.some((arg) => arg.endsWith("zelko/server.js")));
  assert.ok(zelko, `a Zelko server among ${JSON.stringify(children)}`);

  await driver.executeScript(
    "setTimeout(() => window.__TAVRO__.invoke('host:window.close'), 300); return true;");
  assert.equal(await until(() => !isRunning(program), 10000), true, "tavro still runs");
  // The Zelko server was stopped before the program ended; the web view's
  // helper processes follow their parent.
  assert.equal(isRunning(zelko.pid), false, "the Zelko server outlived tavro");
  const left = () => children.filter((c) => isRunning(c.pid));
  assert.equal(await until(() => left().length === 0, 5000), true, JSON.stringify(left()));
});
