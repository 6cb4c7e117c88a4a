// The app shell in the real window: its title bar and window buttons, which
// act on the window, and the classic shell's Ctrl+K search overlay. A small
// window manager runs for these checks, since only one maximizes and
// minimizes windows.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { after, test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { chooseClassicShell, invoke, isRunning, pageReady, programsOf, screenshot, sessionForFile, untilGone, patient } from "../lib/support.js";

let windowManager;

const session = sessionForFile(async (env) => {
  windowManager = spawn("openbox", ["--sm-disable"], { env, stdio: "ignore" });
  // The window must map under a running manager to be maximized and minimized.
  const started = Date.now() + patient(5000);
  while (spawnSync("wmctrl", ["-m"], { env, timeout: 2000 }).status !== 0) {
    if (Date.now() > started) throw new Error("the window manager did not start");
    await new Promise((r) => setTimeout(r, 100));
  }
});

// After the program has ended.
after(() => {
  windowManager?.kill();
});

async function windowState(driver) {
  const info = await invoke(driver, "host:window.info");
  assert.equal(info.ok, true, info.error);
  return info.value;
}

function waitForState(driver, check, what) {
  return driver.wait(async () => check(await windowState(driver)), 5000, what);
}

const button = (driver, name) => driver.findElement(By.css(`.window-buttons button[aria-label="${name}"]`));

test("the shell renders with its title bar and window buttons", async () => {
  const { driver } = session;
  const bar = await driver.wait(until.elementLocated(By.css("header.titlebar")), 10000);
  assert.equal((await bar.getText()).trim().split("\n")[0], "Tavro");
  assert.equal(Math.round((await bar.getRect()).height), 38);
  const names = await driver.executeScript(
    "return [...document.querySelectorAll('.window-buttons button')].map((b) => b.getAttribute('aria-label'))",
  );
  assert.deepEqual(names, ["Minimize", "Maximize", "Close"]);
  await driver.wait(until.elementLocated(By.css(".ob-root")), 10000, "the onboarding screen");
  await screenshot(driver, "shell-01-title-bar");
});

test("Ctrl+K opens the search overlay in the classic shell", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  await driver.navigate().refresh();
  await pageReady(driver);
  await driver.wait(until.elementLocated(By.css("nav.classic-sidebar")), 10000);
  assert.equal(await driver.findElements(By.css('[role="dialog"][aria-label="Search"]')).then((l) => l.length), 0);
  await driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  const overlay = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Search"]')), 5000);
  assert.equal(await overlay.isDisplayed(), true);
  await screenshot(driver, "shell-02-search-overlay");
  await driver.actions().keyDown(Key.CONTROL).sendKeys("k").keyUp(Key.CONTROL).perform();
  await untilGone(driver, By.css('[role="dialog"][aria-label="Search"]'), 5000);
});

test("maximize and restore act on the window", async () => {
  const { driver } = session;
  assert.equal((await windowState(driver)).maximized, false);
  await button(driver, "Maximize").click();
  await waitForState(driver, (s) => s.maximized, "the window to maximize");
  await driver.wait(until.elementLocated(By.css('.window-buttons button[aria-label="Restore"]')), 5000);
  await screenshot(driver, "shell-03-maximized");
  await button(driver, "Restore").click();
  await waitForState(driver, (s) => !s.maximized, "the window to restore");
  await driver.wait(until.elementLocated(By.css('.window-buttons button[aria-label="Maximize"]')), 5000);
});

// While the window is minimized nothing is painted, so screenshots and real
// clicks would wait for a frame: the page presses the button itself, and the
// window is restored before anything else is asked of it.
const press = (driver, name) =>
  driver.executeScript(`const b = document.querySelector('.window-buttons button[aria-label="${name}"]'); setTimeout(() => b.click(), 0);`);

test("minimize acts on the window", async () => {
  const { driver } = session;
  await screenshot(driver, "shell-04-before-minimize");
  await press(driver, "Minimize");
  await waitForState(driver, (s) => s.minimized, "the window to minimize");
  // The driver cannot bring a minimized window back; the window manager can.
  const restore = spawnSync("wmctrl", ["-a", "Tavro"], { env: process.env, timeout: 5000 });
  assert.equal(restore.status, 0, String(restore.stderr));
  await waitForState(driver, (s) => !s.minimized, "the window to come back");
  await screenshot(driver, "shell-05-restored");
});

test("close closes the window and ends the program", async () => {
  const { driver, driverProcess } = session;
  const [program] = programsOf(driverProcess.pid);
  assert.ok(program, "the driver started build/tavro");
  // Pressed after this script has answered the driver, since the page goes
  // with its window.
  await driver.executeScript(`const b = document.querySelector('.window-buttons button[aria-label="Close"]');
    setTimeout(() => b.click(), 300); return true;`);
  const end = Date.now() + patient(10000);
  while (isRunning(program) && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
  assert.equal(isRunning(program), false, "tavro still runs 10 s after its window closed");
});
