// Teams in the real window against our own team server. A teammate (made
// straight on the team server) invites the reserved test account and shares
// an agent; the invite link, handed to a second launch as a browser would,
// opens the invite in the running window; the person signs in by e-mailed
// code, joins, and finds the team in the team view and what the teammate
// shares on the Team memory page of the settings.
import assert from "node:assert/strict";
import { test } from "node:test";
import { By, until } from "selenium-webdriver";
import { signUpByCode } from "../../../teamserver/test/harness.js";
import {
  botListWhenUp, chooseClassicShell, invoke, paintedScreenshot, secondLaunch, sessionForFile, openPage,
} from "../lib/support.js";
import { teamServerForFile } from "../lib/team_server.js";

// The build's reserved preview account: the classic shell and the team pages of the settings are previews.
const ADDRESS = "preview@tavro.test";
const TEAMMATE = "ann@acme.test";
const team = teamServerForFile();

const session = sessionForFile(async (env) => {
  await team.start(env);
  const ann = await signUpByCode(team.server, team.mail, TEAMMATE);
  const created = await team.server.call("POST", "/v1/teams", { token: ann, body: { name: "Acme" } });
  assert.equal(created.status, 201, JSON.stringify(created.body));
  const teamId = created.body.team.id;
  const invited = await team.server.call("POST", `/v1/teams/${teamId}/invites`, { token: ann, body: { email: ADDRESS } });
  assert.equal(invited.status < 300, true, JSON.stringify(invited.body));
  team.code = await team.mail.take(ADDRESS, /tavro:\/\/invite\?code=([A-Za-z0-9_-]+)/);
  const shared = await team.server.call("POST", `/v1/teams/${teamId}/share`, {
    token: ann,
    body: { add: [{ itemType: "agent", itemKey: "agent:reviewer", name: "Reviewer", content: { instructions: "Review drafts." } }] },
  });
  assert.equal(shared.status, 200, JSON.stringify(shared.body));
});

const button = (label) => By.xpath(`//button[normalize-space(.)="${label}"]`);
const inDialog = (text) => By.xpath(`//*[@role="dialog"]//*[normalize-space(.)="${text}"]`);

test("an invite link opens the invite, and after signing in by e-mailed code the person joins and sees the team", async () => {
  const { driver } = session;
  await chooseClassicShell(driver);
  await openPage(driver, { view: "notes" });

  assert.equal(await secondLaunch(session.env, [`tavro://invite?code=${team.code}`]), 0);
  await driver.wait(until.elementLocated(inDialog("Join Acme")), 30000, "the invite in the window");
  await paintedScreenshot(driver, "teams-01-invite");
  await driver.findElement(button("Sign in to join")).click();

  const email = await driver.wait(until.elementLocated(By.css('.team-signin-card input[type="email"]')), 30000, "the sign-in form of the team view");
  await paintedScreenshot(driver, "teams-02-sign-in");
  await email.sendKeys(ADDRESS);
  await driver.findElement(button("Continue with email")).click();
  await driver.wait(until.elementLocated(By.css(".signin-code")), 30000, "the code boxes");
  const code = await team.mail.take(ADDRESS, /code is (\d{6})/);
  const boxes = await driver.findElements(By.css(".signin-code-box"));
  await driver.executeScript(`const data = new DataTransfer();
    data.setData("text/plain", arguments[1]);
    arguments[0].dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));`,
  boxes[0], code);
  await driver.findElement(button("Verify and continue")).click();

  // Signed in, the team view hands the kept code back to the invite.
  const join = await driver.wait(until.elementLocated(button("Join team")), 30000, "the invite again, ready to join");
  await paintedScreenshot(driver, "teams-03-ready");
  await join.click();
  await driver.wait(until.elementLocated(inDialog("You joined Acme")), 30000, "the joined team");
  await paintedScreenshot(driver, "teams-04-joined");
  await driver.findElement(button("Open Team")).click();

  const listed = await driver.wait(until.elementLocated(By.css(".team-list-card button[aria-pressed]")), 30000, "the team list");
  assert.match(await listed.getAttribute("textContent"), /^Acme/);
  await driver.wait(until.elementLocated(By.xpath(`//*[contains(@class,"team-row-text") and normalize-space(.)="${TEAMMATE}"]`)),
    30000, "the teammate among the members");
  await paintedScreenshot(driver, "teams-05-team-listed");

  const teams = await invoke(driver, "teams_list");
  assert.equal(teams.ok, true, teams.error);
  assert.deepEqual(teams.value.teams.map((t) => t.name), ["Acme"]);
});

test("the Team memory page of the settings lists what a teammate shared", async () => {
  const { driver } = session;
  await driver.executeScript('localStorage.removeItem("tavro-classic-view");');
  await openPage(driver, {});
  await driver.wait(until.elementLocated(By.css('nav.b-rail[aria-label="Bots"]')), 15000, "the bots rail");
  const list = await botListWhenUp(driver);
  if (!list.error && !list.data.name_prompt_done) {
    const prompt = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Name your bot"]')), 10000, "the name prompt");
    await driver.findElement(button("Save name")).click();
    await driver.wait(until.stalenessOf(prompt), 5000, "the name prompt to close");
  }
  await driver.findElement(By.css('.b-rail-foot button[aria-label="Account"]')).click();
  const menu = await driver.wait(until.elementLocated(By.css('[role="menu"][aria-label="Account"]')), 5000, "the account menu");
  await menu.findElement(By.xpath('.//button[normalize-space(.)="Settings"]')).click();
  const nav = await driver.wait(until.elementLocated(By.css('nav[aria-label="Settings"]')), 10000, "the settings navigation");
  await nav.findElement(By.xpath('.//*[self::button or self::a][normalize-space(.)="Team"]')).click();
  await driver.wait(until.elementLocated(By.xpath(`//td[contains(normalize-space(.), "${TEAMMATE}")]`)), 30000, "the teammate on the Team page");
  await paintedScreenshot(driver, "teams-06-members-page");
  await driver.findElement(button("What this team shares")).click();

  const row = await driver.wait(until.elementLocated(By.xpath('//*[contains(@class,"team-row-name") and normalize-space(.)="Reviewer"]')),
    30000, "the teammate's agent");
  const line = await row.findElement(By.xpath('following-sibling::*[contains(@class,"team-row-line")]'));
  assert.equal(await line.getAttribute("textContent"), `Shared by ${TEAMMATE}`);
  const figures = await driver.findElements(By.css(".team-figure-n"));
  assert.deepEqual(await Promise.all(figures.map((f) => f.getAttribute("textContent"))), ["1", "1", "2"]);
  assert.ok(await driver.findElement(By.css('button[aria-label="Add Reviewer to this machine"]')).isDisplayed());
  await paintedScreenshot(driver, "teams-07-team-memory");
});
