// Answers the system file dialog (GTK's own: the suite runs without a portal)
// by typing a path into its location field with xdotool.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { until as untilElement } from "selenium-webdriver";
import { until } from "./support.js";

// GTK names a dialog without a title after the program, so the dialog is
// told from the main window by the role GTK gives its file dialogs.
function dialogWindow(env) {
  const run = (tool, ...args) => execFileSync(tool, args, { env, encoding: "utf8", timeout: 15000 });
  let visible;
  try {
    visible = run("xdotool", "search", "--onlyvisible", "--name", "").split("\n").filter(Boolean);
  } catch {
    return null;
  }
  const isDialog = (id) => {
    try {
      return run("xprop", "-id", id, "WM_WINDOW_ROLE").includes('"GtkFileChooserDialog"');
    } catch {
      return false;
    }
  };
  return visible.find(isDialog) ?? null;
}

// Types `file` into the open or save dialog and presses Return, until
// `answered(ms)` says within ms that the page took it. Without a window
// manager the dialog may not have the keyboard yet when it shows, and keys
// sent to a window without it are dropped, so it is tried again while the
// dialog stays open.
export async function answerFileDialog(env, file, answered, what = "the chosen file") {
  const xdotool = (...args) => execFileSync("xdotool", args, { env, encoding: "utf8", timeout: 15000 });
  for (let tries = 1; ; tries++) {
    if (tries === 1) await until(() => dialogWindow(env) !== null, 15000);
    const dialog = dialogWindow(env);
    if (!dialog) {
      assert.ok(await answered(10000), `${what} never reached the page`);
      return;
    }
    xdotool("windowfocus", "--sync", dialog);
    xdotool("key", "ctrl+l");
    // A save dialog's name field holds the suggested name; the typed path replaces it.
    xdotool("key", "ctrl+a");
    xdotool("type", "--delay", "20", file);
    xdotool("key", "Return");
    if (await answered(5000)) return;
    assert.ok(tries < 4, "the file dialog never took the path");
  }
}

// An `answered` for answerFileDialog: whether the locator finds something within ms.
export const appearsWithin = (driver, locator) => (ms) =>
  driver.wait(untilElement.elementLocated(locator), ms).then(() => true, () => false);
