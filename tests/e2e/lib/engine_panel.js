// Opens the AI engine panel from the classic sidebar's status line and
// chooses the private mode, until its local models card shows.
import { By, until } from "selenium-webdriver";
import { chooseClassicShell, pageReady } from "./support.js";

export async function openLocalModelsCard(driver) {
  await chooseClassicShell(driver);
  await driver.navigate().refresh();
  await pageReady(driver);
  const status = await driver.wait(until.elementLocated(By.css("[data-engine-status]")), 15000, "the AI engine status line");
  await status.click();
  await driver.wait(until.elementLocated(By.css('[role="dialog"][aria-label="AI engine"]')), 10000, "the AI engine panel");
  await driver.findElement(By.xpath('//div[@role="dialog"]//strong[.="Private · on your device"]')).click();
  await driver.wait(until.elementLocated(By.css('[role="dialog"] .lm-card .lm-head')), 15000, "the local models card");
}
