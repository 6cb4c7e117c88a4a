// Signing in in the real window against our own team server: the account tab
// of the settings asks for an address, the code arrives in the team server's
// mail (caught by a local SMTP catcher), goes into the six boxes, and the tab
// then shows the signed-in account. The program is pointed at that team
// server through its setting, written before it starts.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { chooseClassicShell, invoke, pageReady, paintedScreenshot, sessionForFile, confirmedVault } from "../lib/support.js";
import { teamServerForFile } from "../lib/team_server.js";

// The build's reserved preview account, so the classic shell stays open once signed in.
const ADDRESS = "preview@tavro.test";
const team = teamServerForFile();

const session = sessionForFile((env) => {
  // Memory folders are chosen, so the first-build prompt stays out of the way.
  confirmedVault(env, { "welcome.md": "# Welcome\n" });
  return team.start(env);
});

const button = (label) => By.xpath(`//button[normalize-space(.)="${label}"]`);

test("signing in by e-mailed code shows the account in the settings' account tab", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  const page = new URL(await driver.getCurrentUrl());
  page.search = new URLSearchParams({ view: "notes", settings: "account" }).toString();
  await driver.get(page.toString());
  await pageReady(driver);

  const email = await driver.wait(until.elementLocated(By.css('.signin-card input[type="email"]')), 30000, "the sign-in form");
  const heading = await driver.findElement(By.css(".signin-head h3")).getText();
  assert.equal(heading, "Sign in or create your free account");
  await paintedScreenshot(driver, "account-01-sign-in");

  await email.sendKeys(ADDRESS);
  await driver.findElement(button("Continue with email")).click();
  await driver.wait(until.elementLocated(By.css(".signin-code")), 30000, "the code boxes");
  const code = await team.mail.take(ADDRESS, /code is (\d{6})/);
  assert.match(code, /^\d{6}$/);
  const boxes = await driver.findElements(By.css(".signin-code-box"));
  assert.equal(boxes.length, 6);
  // The first digit typed, the rest pasted into the second box with a dash and blanks between them.
  await boxes[0].sendKeys(code[0]);
  await driver.wait(async () => (await boxes[0].getAttribute("value")) === code[0], 10000, "the typed digit");
  await driver.executeScript(`const data = new DataTransfer();
    data.setData("text/plain", arguments[1]);
    arguments[0].dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));`,
  boxes[1], `${code[1]}-${code[2]} ${code[3]}-${code[4]} ${code[5]}`);
  await driver.wait(async () => {
    const shown = await Promise.all(boxes.map((box) => box.getAttribute("value")));
    return shown.join("") === code;
  }, 10000, "the typed code in the boxes");
  await driver.wait(async () => (await driver.switchTo().activeElement().getAttribute("aria-label")) === "Code digit 6",
    10000, "the focus in the last box");
  await paintedScreenshot(driver, "account-02-code");

  await driver.findElement(button("Verify and continue")).click();
  const account = await driver.wait(until.elementLocated(By.css(".account-card .account-email")), 30000, "the account line");
  assert.equal(await account.getText(), ADDRESS);
  assert.ok(await driver.findElement(button("Sign out")).isDisplayed());
  await paintedScreenshot(driver, "account-03-signed-in");

  const answer = await invoke(driver, "team_session");
  assert.equal(answer.ok, true, answer.error);
  assert.equal(answer.value.signedIn, true);
  assert.equal(answer.value.user?.email, ADDRESS);
});
