// The whole team road through two programs at once, each with a fresh data
// folder and nothing set up by hand: the first person enters the team
// server's address, creates an account in the window with the mailed code,
// and invites the second by e-mail; the second opens the invite link on a
// fresh install, signs in to join there and sees the team; the first shares
// an agent, the second adds it to this machine; a contact form sent from the
// window lands in the team server's support table.
//
// Each program has its own home and its own session bus, so the second is
// not taken for another launch of the first.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { By, until } from "selenium-webdriver";
import {
  chooseClassicShell, endSession, invoke, pageReady, paintedScreenshot, secondLaunch, startSession, temporaryEnvironment, openPage,
} from "../lib/support.js";
import { teamServerForFile } from "../lib/team_server.js";

// The build's reserved preview accounts: the classic shell is a preview.
const ADA = "preview@tavro.test";
const BO = "preview2@tavro.test";
const PASSWORD = "correct horse battery";
const team = teamServerForFile();
const people = {};

const button = (label) => By.xpath(`//button[normalize-space(.)="${label}"]`);
const inDialog = (text) => By.xpath(`//*[@role="dialog"]//*[normalize-space(.)="${text}"]`);

// A session bus of its own, so two programs of the same id both start.
function ownSessionBus(env) {
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { env, stdio: ["ignore", "pipe", "ignore"] });
  return new Promise((resolve, reject) => {
    bus.stdout.once("data", (chunk) => resolve({ bus, address: String(chunk).trim() }));
    bus.once("error", reject);
  });
}

// An unlocked Secret Service on that bus, as a signed-in desktop has: one
// that D-Bus starts by itself is locked, and refuses every key save.
function unlockedKeyring(env) {
  const keyrings = mkdtempSync(path.join(tmpdir(), "tavro-e2e-keyrings-"));
  execFileSync("gnome-keyring-daemon", ["--unlock", "--components=secrets"],
    { env: { ...env, HOME: keyrings, XDG_DATA_HOME: keyrings }, input: "throwaway", stdio: ["pipe", "ignore", "ignore"] });
  const owned = () => {
    try {
      return execFileSync("dbus-send", ["--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"], { env, encoding: "utf8" }).includes("true");
    } catch {
      return false;
    }
  };
  for (let i = 0; i < 50 && !owned(); i++) execFileSync("sleep", ["0.1"]);
}

async function startPerson(name) {
  const person = temporaryEnvironment();
  const { bus, address } = await ownSessionBus(person.env);
  person.bus = bus;
  person.env.DBUS_SESSION_BUS_ADDRESS = address;
  unlockedKeyring(person.env);
  Object.assign(person, await startSession(person.env));
  await pageReady(person.driver);
  people[name] = person;
  return person;
}

async function pasteCode(driver, code) {
  const boxes = await driver.wait(until.elementsLocated(By.css(".signin-code-box")), 30000, "the code boxes");
  await driver.executeScript(`const data = new DataTransfer();
    data.setData("text/plain", arguments[1]);
    arguments[0].dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));`,
  boxes[0], code);
}

async function useTeamServer(driver, url) {
  const field = await driver.wait(until.elementLocated(By.css("#team-server-url")), 30000, "the team server field");
  await field.clear();
  await field.sendKeys(url);
  await driver.findElement(button("Use this server")).click();
  await driver.wait(until.elementLocated(By.xpath(`//*[normalize-space(.)="Sign-ins now go to ${url}."]`)), 30000, "the saved address");
}

before(async () => {
  await team.startAlone();
  await startPerson("ada");
  await startPerson("bo");
  // Ada's own agent, which she shares with her team.
  const agents = path.join(people.ada.env.HOME, ".claude", "agents");
  mkdirSync(agents, { recursive: true });
  writeFileSync(path.join(agents, "reviewer.md"), "---\nname: reviewer\ndescription: Reviews drafts\n---\nReview drafts plainly.\n");
});

after(async () => {
  for (const person of Object.values(people)) {
    await endSession(person, person.root);
    person.bus?.kill();
  }
});

test("the first person sets the team server, creates an account with the mailed code, and invites the second", async () => {
  const { driver } = people.ada;
  await chooseClassicShell(driver);
  await openPage(driver, { view: "team" });
  await useTeamServer(driver, team.server.url);
  await paintedScreenshot(driver, "flow-01-ada-server");

  await driver.findElement(By.xpath('//button[contains(@class,"chip") and normalize-space(.)="Create account"]')).click();
  await driver.findElement(By.css('input[aria-label="Your name"]')).sendKeys("Ada");
  await driver.findElement(By.css('input[aria-label="Team name (optional)"]')).sendKeys("Acme");
  await driver.findElement(By.css('.create-account input[aria-label="Email"]')).sendKeys(ADA);
  await driver.findElement(By.css('.create-account input[aria-label="Password"]')).sendKeys(PASSWORD);
  await paintedScreenshot(driver, "flow-02-ada-create-account");
  await driver.findElement(By.css(".create-account button.btn-primary")).click();
  await pasteCode(driver, await team.mail.take(ADA, /code is (\d{6})/));
  await paintedScreenshot(driver, "flow-03-ada-code");
  await driver.findElement(button("Verify and continue")).click();

  const listed = await driver.wait(until.elementLocated(By.css(".team-list-card button[aria-pressed]")), 30000, "Ada's team");
  assert.match(await listed.getAttribute("textContent"), /^Acme/);
  const email = await driver.wait(until.elementLocated(By.css('input[type="email"][placeholder="name@company.com"]')), 30000, "the invite field");
  await email.sendKeys(BO);
  await driver.findElement(button("Send invite")).click();
  team.link = await team.mail.take(BO, /(tavro:\/\/invite\?\S+)/);
  assert.equal(new URL(team.link).searchParams.get("server"), team.server.url);
  await paintedScreenshot(driver, "flow-04-ada-invited");
});

test("the second opens the invite link on a fresh install, signs in there to join, and sees the team", async () => {
  const { driver, env } = people.bo;
  await chooseClassicShell(driver);
  await openPage(driver, { view: "notes" });
  assert.equal((await invoke(driver, "team_server_get")).value.url, "", "nothing set up on the fresh install");

  assert.equal(await secondLaunch(env, [team.link]), 0);
  await driver.wait(until.elementLocated(inDialog("Join Acme")), 30000, "the invite in the window");
  await driver.findElement(By.xpath(`//*[@role="dialog"]//*[normalize-space(.)="This team is on the team server at ${team.server.url}."]`));
  await paintedScreenshot(driver, "flow-05-bo-invite");
  await driver.findElement(button("Sign in to join")).click();

  const field = await driver.wait(until.elementLocated(By.css("#team-server-url")), 30000, "the team server field");
  await driver.wait(async () => (await field.getAttribute("value")) === team.server.url, 10000, "the invite's server offered");
  await paintedScreenshot(driver, "flow-06-bo-offered-server");
  await driver.findElement(button("Use this server")).click();
  await driver.wait(until.elementLocated(By.xpath(`//*[normalize-space(.)="Sign-ins now go to ${team.server.url}."]`)), 30000, "the saved address");
  await driver.findElement(By.css('.team-signin-card .signin-card input[type="email"]')).sendKeys(BO);
  await driver.findElement(button("Continue with email")).click();
  await pasteCode(driver, await team.mail.take(BO, /code is (\d{6})/));
  await driver.findElement(button("Verify and continue")).click();

  const join = await driver.wait(until.elementLocated(button("Join team")), 30000, "the invite again, ready to join");
  await paintedScreenshot(driver, "flow-07-bo-ready");
  await join.click();
  await driver.wait(until.elementLocated(inDialog("You joined Acme")), 30000, "the joined team");
  await driver.findElement(button("Open Team")).click();
  const listed = await driver.wait(until.elementLocated(By.css(".team-list-card button[aria-pressed]")), 30000, "the team list");
  assert.match(await listed.getAttribute("textContent"), /^Acme/);
  // Ada gave her name when she made her account, so the member list names her.
  await driver.wait(until.elementLocated(By.xpath('//*[contains(@class,"team-row-text") and contains(normalize-space(.), "Ada")]')), 30000, "Ada among the members");
  await paintedScreenshot(driver, "flow-08-bo-team");
});

test("the first shares an agent and the second adds it to this machine", async () => {
  const ada = people.ada.driver;
  const shared = await invoke(ada, "team_brain_share", { selection: { agents: ["reviewer"] }, name: "Ada's setup", note: "", teamId: null, entityChanges: null });
  assert.equal(shared.value?.ok, true, JSON.stringify(shared));

  const { driver, env } = people.bo;
  await driver.findElement(By.xpath('//button[normalize-space(.)="Shared"]')).click();
  const add = await driver.wait(until.elementLocated(By.css('button[aria-label="Add reviewer to this machine"]')), 30000, "Ada's agent");
  await paintedScreenshot(driver, "flow-09-bo-shared");
  await add.click();
  const installed = path.join(env.HOME, ".claude", "agents", "reviewer.md");
  await driver.wait(async () => existsSync(installed), 30000, "the agent on Bo's machine");
  assert.match(readFileSync(installed, "utf8"), /Review drafts plainly\./);
  await paintedScreenshot(driver, "flow-10-bo-installed");
});

test("a contact form sent from the window lands in the team server's support table", async () => {
  const { driver } = people.bo;
  await driver.findElement(By.xpath('//button[contains(@class,"nav-entry") and normalize-space(.)="Contact support"]')).click();
  const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Support"]')), 30000, "the support dialog");
  const writeTab = await dialog.findElements(By.xpath('.//button[normalize-space(.)="Write to us"]'));
  if (writeTab.length > 0) await writeTab[0].click();
  const form = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Support"] textarea')), 30000, "the contact form");
  const address = await driver.findElement(By.css('[role="dialog"][aria-label="Support"] input[type="email"]'));
  if ((await address.getAttribute("value")) === "") await address.sendKeys(BO);
  await form.sendKeys("The map stays blank after joining Acme.");
  await paintedScreenshot(driver, "flow-11-contact-form");
  await driver.findElement(button("Send message")).click();
  const outcome = await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="Support"] .sd-sent, [role="dialog"][aria-label="Support"] .b-warn')),
    30000, "the form's outcome");
  await paintedScreenshot(driver, "flow-12-contact-sent");
  assert.match(await outcome.getAttribute("textContent"), /Your message is on its way/);
  const rows = await team.server.context.db.all("SELECT email, request_type, message FROM support_requests");
  assert.deepEqual(rows, [{ email: BO, request_type: "question", message: "The map stays blank after joining Acme." }]);
});
