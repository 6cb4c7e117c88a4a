// The real program in a real window: the page, the command bridge and its
// refusals, per-window permissions, the embedded page and single instance.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import {
  invoke, isRunning, pageReady, programsOf, repo, screenshot, secondLaunch, sessionForFile, until,
} from "../lib/support.js";

const session = sessionForFile();

test("window main opens with the built page", async () => {
  const { driver } = session;
  assert.equal(await driver.getTitle(), "Tavro");
  const page = await driver.executeScript(
    "return { href: location.href, label: window.__TAVRO__.label, heading: document.querySelector('.titlebar-name')?.textContent.trim() };",
  );
  assert.deepEqual(page, { href: "asset://localhost/index.html", label: "main", heading: "Tavro" });
  const info = await invoke(driver, "host:window.info");
  assert.equal(info.ok, true, info.error);
  assert.equal(info.value.title, "Tavro");
  assert.deepEqual([info.value.width, info.value.height], [1240, 800]);
  await screenshot(driver, "01-main-window");
});

test("a known command answers through the bridge", async () => {
  const { driver } = session;
  const answer = await invoke(driver, "zelko_up");
  assert.equal(answer.ok, true, answer.error);
  // The window paints before our server is ready; a call in that moment
  // waits for the server rather than finding it down.
  assert.deepEqual(answer.value, { up: true });
  await screenshot(driver, "02-known-command");
});

test("an unknown command rejects with its name, as data that never runs", async () => {
  const { driver } = session;
  assert.deepEqual(await invoke(driver, "no_such_command"), {
    ok: false, error: "Command no_such_command not found", type: "string",
  });
  const hostile = `x"); window.__ran = 1; ("</script><img src=x onerror="window.__ran=2">`;
  const answer = await invoke(driver, hostile);
  assert.equal(answer.error, `Command ${hostile} not found`);
  assert.equal(await driver.executeScript("return window.__ran === undefined"), true);
  await screenshot(driver, "03-unknown-command");
});

test("a call without this launch's key is refused", async () => {
  const { driver } = session;
  const refused = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const post = (m) => window.webkit.messageHandlers.tavro.postMessage(m)
      .then((a) => a.ok ? "answered" : a.error, (e) => "threw " + e);
    Promise.all([
      post({ kind: "invoke", name: "zelko_up", args: {} }),
      post({ key: "0".repeat(64), kind: "invoke", name: "zelko_up", args: {} }),
    ]).then(done);`);
  const text = "The command bridge refused a call without this launch's key.";
  assert.deepEqual(refused, [text, text]);

  // A frame of another origin gets no bridge and cannot reach the page's.
  const frame = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.addEventListener("message", (e) => done(e.data), { once: true });
    const f = document.createElement("iframe");
    f.src = "data:text/html," + encodeURIComponent("<script>" +
      "let parentBridge; try { parentBridge = typeof parent.__TAVRO__; } catch (e) { parentBridge = 'blocked'; }" +
      "const own = typeof window.__TAVRO__;" +
      "const h = window.webkit && window.webkit.messageHandlers.tavro;" +
      "(h ? h.postMessage({ kind: 'invoke', name: 'zelko_up', args: {} }).then((a) => a.ok ? 'answered' : a.error, (e) => 'threw ' + e) : Promise.resolve('no handler'))" +
      ".then((call) => parent.postMessage({ own, parentBridge, call }, '*'));" +
      "<\\/script>");
    document.body.appendChild(f);
    setTimeout(() => done({ own: "no answer" }), 5000);`);
  await driver.executeScript("document.querySelectorAll('iframe').forEach((f) => f.remove())");
  assert.equal(frame.own, "undefined");
  assert.equal(frame.parentBridge, "blocked");
  assert.ok(frame.call === text || frame.call === "no handler", frame.call);
  await screenshot(driver, "04-keyless-refused");
});

test("/index.html and its scripts come from the embedded table", async () => {
  const { driver } = session;
  const served = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const urls = ["/index.html",
      ...[...document.querySelectorAll("script[src], link[rel=stylesheet]")]
        .map((e) => new URL(e.src || e.href).pathname)];
    Promise.all(urls.map((u) => fetch(u).then(async (r) => [u, r.status, await r.text()])))
      .then(done, (e) => done(String(e)));`);
  assert.ok(Array.isArray(served), served);
  assert.ok(served.some(([u]) => u.endsWith(".js")), "the page names its module script");
  for (const [url, status, body] of served) {
    assert.equal(status, 200, url);
    assert.equal(body, readFileSync(path.join(repo, "dist", url), "utf8"), url);
  }
  const missing = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    fetch("/no-such-file.js").then((r) => done(r.status), (e) => done(String(e)));`);
  assert.equal(missing, 404);
  await screenshot(driver, "05-embedded-page");
});

test("window spine is refused dialogs and the HTTP fetch, and gets events sent to it", async () => {
  const { driver } = session;
  const mainFetch = await invoke(driver, "host:http.fetch", { url: "https://example.invalid/x" });
  assert.equal(mainFetch.error,
    "The page may fetch only https addresses under the team server's address.");

  const mainHandle = await driver.getWindowHandle();
  assert.equal((await invoke(driver, "host:automation.open_window", { label: "spine" })).ok, true);
  const spineHandle = await driver.wait(async () => {
    const handles = await driver.getAllWindowHandles();
    return handles.find((h) => h !== mainHandle);
  }, 15000, "the spine window");
  await driver.switchTo().window(spineHandle);
  await pageReady(driver);
  assert.equal(await driver.executeScript("return window.__TAVRO__.label"), "spine");
  for (const name of ["host:dialog.message", "host:dialog.open", "host:http.fetch"]) {
    const answer = await invoke(driver, name, { message: "hi", url: "https://example.invalid/" });
    assert.equal(answer.error, `Command ${name} is not allowed for window spine`);
  }
  const shared = await invoke(driver, "host:app.name");
  assert.deepEqual(shared, { ok: true, value: "Tavro" });
  await screenshot(driver, "06-spine-refused");

  // Events both ways: main emits to spine alone, spine's listener gets the data.
  await driver.executeScript(`window.__got = [];
    window.__TAVRO__.listen("spine:theme", (p) => window.__got.push(p));`);
  await driver.switchTo().window(mainHandle);
  const payload = { theme: "dark", note: "</script><script>window.__ran = 1</script>" };
  const sent = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    window.__got = [];
    window.__TAVRO__.listen("spine:theme", (p) => window.__got.push(p));
    window.__TAVRO__.emit("spine:theme", arguments[0], "spine").then(() => done("sent"), done);`,
    payload);
  assert.equal(sent, "sent");
  assert.deepEqual(await driver.executeScript("return window.__got"), []);
  await driver.switchTo().window(spineHandle);
  const got = await driver.wait(async () => {
    const list = await driver.executeScript("return window.__got");
    return list.length ? list : null;
  }, 5000, "the event in spine");
  assert.deepEqual(got, [payload]);
  assert.equal(await driver.executeScript("return window.__ran === undefined"), true);
  await driver.close();
  await driver.switchTo().window(mainHandle);
  assert.deepEqual(await driver.getAllWindowHandles(), [mainHandle]);
});

test("the page's confirm answers before the calling code goes on", async () => {
  const { driver } = session;
  await driver.executeScript(`setTimeout(() => {
    window.__steps = ["asked"];
    const yes = confirm("Move this note to the trash?");
    window.__steps.push(yes ? "trashed" : "kept");
  }, 0); return true;`);
  const dialog = await driver.wait(() => driver.switchTo().alert().catch(() => null), 5000, "the confirm");
  assert.equal(await dialog.getText(), "Move this note to the trash?");
  await dialog.dismiss();
  assert.deepEqual(await driver.executeScript("return window.__steps"), ["asked", "kept"]);
  // WebDriver takes no screenshot while a dialog is open.
  await screenshot(driver, "07-confirm-answered");
});

test("links to other origins go to the system opener, never into a window", async () => {
  const { driver, opened } = session;
  const before = await driver.getAllWindowHandles();
  await driver.executeScript(`
    for (const [id, href, target] of [["blank", "https://example.invalid/new-window", "_blank"],
                                      ["plain", "https://example.invalid/same-window", ""],
                                      ["file", "file:///etc/hostname", ""]]) {
      const a = document.createElement("a");
      Object.assign(a, { id, href, target, textContent: id });
      document.body.appendChild(a);
    }
    const f = document.createElement("iframe");
    f.src = "https://example.invalid/frame";
    document.body.appendChild(f);`);
  for (const id of ["blank", "plain", "file"]) await driver.findElement({ id }).click();
  assert.equal((await invoke(driver, "host:opener.open_url", { url: "https://example.invalid/asked" })).ok, true);
  assert.match((await invoke(driver, "host:opener.open_url", { url: "file:///etc/passwd" })).error,
    /only http, https, mailto and tel/);

  const want = ["https://example.invalid/asked", "https://example.invalid/new-window",
    "https://example.invalid/same-window"];
  const got = await driver.wait(() => {
    const lines = existsSync(opened) ? readFileSync(opened, "utf8").trim().split("\n") : [];
    return lines.length >= want.length ? lines.sort() : null;
  }, 10000, "the opener to be asked");
  assert.deepEqual(got, want);
  assert.equal(await driver.executeScript("return location.href"), "asset://localhost/index.html");
  assert.deepEqual(await driver.getAllWindowHandles(), before);
  await screenshot(driver, "08-links-to-opener");
  await driver.executeScript("document.querySelectorAll('a, iframe').forEach((e) => e.remove())");
});

test("a second launch with an argument hands over and opens no second window", async () => {
  const { driver } = session;
  const before = (await driver.getAllWindowHandles()).length;
  assert.equal(await secondLaunch(session.env, ["tavro://import?code=abcd"]), 0);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal((await driver.getAllWindowHandles()).length, before);
  assert.equal(await driver.executeScript("return window.__TAVRO__.label"), "main");
  await screenshot(driver, "09-second-launch");
});

test("closing window main ends the program", async () => {
  const { driver, driverProcess } = session;
  const [program] = programsOf(driverProcess.pid);
  assert.ok(program, "the driver started build/tavro");
  await screenshot(driver, "10-before-close");
  // The page goes with its window: the call is made after this script has
  // answered the driver, and nothing waits for the call's own answer.
  await driver.executeScript(
    "setTimeout(() => window.__TAVRO__.invoke('host:window.close'), 300); return true;");
  await until(() => !isRunning(program), 10000);
  assert.equal(isRunning(program), false, "tavro still runs 10 s after its last window closed");
});
