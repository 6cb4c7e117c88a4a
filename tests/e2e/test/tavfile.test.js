// Local files in the real window: the page loads an image, a video in byte
// ranges and a range fetch from tavfile://localhost/..., and a page served
// that way never reaches the command bridge. WebKitGTK's media player takes
// only blob, data, file, http and https sources, so a <video> cannot stream a
// custom scheme itself: the page fetches the clip in ranges, as a player
// would, and plays and seeks what they carried.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { invoke, pageReady, screenshot, sessionForFile } from "../lib/support.js";

let bots;
let clipSize;

const fileUrl = (file) => "tavfile://localhost" + file.split("/").map(encodeURIComponent).join("/");

// A short test-pattern clip and a still, made with GStreamer, which the web
// view also plays them with.
function makeMedia(folder) {
  const gst = (...pipeline) => execFileSync("gst-launch-1.0", ["-q", ...pipeline], { timeout: 20000 });
  gst("videotestsrc", "num-buffers=40", "!", "video/x-raw,width=160,height=120,framerate=20/1",
    "!", "vp8enc", "deadline=1", "!", "webmmux", "!", "filesink", `location=${folder}/clip one.webm`);
  gst("videotestsrc", "num-buffers=1", "pattern=ball", "!", "video/x-raw,width=96,height=64",
    "!", "pngenc", "!", "filesink", `location=${folder}/still.png`);
}

const session = sessionForFile(async (env) => {
  bots = path.join(env.HOME, "Tavro");
  mkdirSync(bots, { recursive: true });
  makeMedia(bots);
  clipSize = statSync(path.join(bots, "clip one.webm")).size;
  writeFileSync(path.join(bots, "letters.txt"), "abcdefghijklmnopqrstuvwxyz");
  writeFileSync(path.join(bots, "page.html"), `<!doctype html><title>bot page</title>
<script>
  const handlers = window.webkit && window.webkit.messageHandlers;
  const bridge = handlers && handlers.tavro;
  window.__bridgeAnswer = bridge
    ? bridge.postMessage({ kind: "invoke", name: "zelko_up", args: {} })
        .then((a) => (a && a.ok ? "answered" : a && a.error), (e) => "threw " + e)
    : Promise.resolve("no bridge");
  window.__hasTavro = typeof window.__TAVRO__ !== "undefined";
</script><p>A page a bot wrote.</p>`);
  mkdirSync(path.join(env.HOME, "Documents"), { recursive: true });
  writeFileSync(path.join(env.HOME, "Documents", "mentioned.txt"), "reported");
});

test("an image, a video in ranges and a range fetch load from tavfile", async () => {
  const { driver } = session;
  const result = await driver.executeAsyncScript(
    `const [still, clip, letters] = arguments;
     const done = arguments[arguments.length - 1];
     const wait = (el, ok, bad = "error") => new Promise((resolve, reject) => {
       el.addEventListener(ok, resolve, { once: true });
       el.addEventListener(bad, () => reject(new Error(ok + " failed: " + (el.error ? el.error.message : ""))), { once: true });
     });
     (async () => {
       const box = document.createElement("div");
       box.style = "position:fixed;left:20px;top:20px;z-index:9;background:#fff;padding:8px";
       document.body.append(box);
       const img = new Image();
       img.src = still;
       box.append(img);
       await wait(img, "load");

       const pieces = [];
       const ranges = [];
       let type = "";
       for (let start = 0, total = Infinity; start < total; start += 16384) {
         const r = await fetch(clip, { headers: { Range: "bytes=" + start + "-" + (start + 16383) } });
         const range = r.headers.get("content-range");
         ranges.push(r.status + " " + range);
         total = Number(range.split("/")[1]);
         type = r.headers.get("content-type");
         pieces.push(await r.arrayBuffer());
       }
       const video = document.createElement("video");
       video.muted = true;
       video.preload = "auto";
       video.width = 320;
       video.src = URL.createObjectURL(new Blob(pieces, { type }));
       box.append(video);
       await wait(video, "loadedmetadata");
       const seekable = video.seekable.length ? video.seekable.end(0) : 0;
       video.currentTime = 1.2;
       await wait(video, "seeked");

       const part = await fetch(letters, { headers: { Range: "bytes=2-5" } });
       const whole = await fetch(letters);
       const refused = await fetch(letters, { headers: { Range: "bytes=-0" } });
       return {
         image: [img.naturalWidth, img.naturalHeight],
         duration: video.duration, seekable, at: video.currentTime, ranges, type,
         part: { status: part.status, range: part.headers.get("content-range"), text: await part.text() },
         whole: { status: whole.status, type: whole.headers.get("content-type"), length: (await whole.text()).length },
         refused: refused.status,
       };
     })().then(done, (e) => done({ error: String(e) }));`,
    fileUrl(path.join(bots, "still.png")),
    fileUrl(path.join(bots, "clip one.webm")),
    fileUrl(path.join(bots, "letters.txt")),
  );
  assert.equal(result.error, undefined, result.error);
  assert.deepEqual(result.image, [96, 64]);
  assert.equal(result.type, "video/webm");
  assert.equal(result.ranges[0], `206 bytes 0-16383/${clipSize}`);
  assert.equal(result.ranges.at(-1).split(" ")[0], "206");
  assert.ok(result.ranges.at(-1).endsWith(`-${clipSize - 1}/${clipSize}`), result.ranges.at(-1));
  assert.ok(result.duration > 1.5 && result.duration < 2.5, `duration ${result.duration}`);
  assert.ok(result.seekable > 1.5, `seekable to ${result.seekable}`);
  assert.ok(Math.abs(result.at - 1.2) < 0.2, `seeked to ${result.at}`);
  assert.deepEqual(result.part, { status: 206, range: "bytes 2-5/26", text: "cdef" });
  assert.deepEqual(result.whole, { status: 200, type: "text/plain; charset=utf-8", length: 26 });
  assert.equal(result.refused, 416);
  await screenshot(driver, "tavfile-01-image-and-video");
});

test("a file elsewhere in the home folder loads only once preview_stat reported it", async () => {
  const { driver } = session;
  const file = path.join(session.env.HOME, "Documents", "mentioned.txt");
  const status = () => driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     fetch(arguments[0]).then((r) => done(r.status), (e) => done(String(e)));`, fileUrl(file));
  assert.equal(await status(), 403);
  const stat = await invoke(driver, "preview_stat", { paths: [`\`${file}\``] });
  assert.equal(stat.ok, true, stat.error);
  assert.equal(stat.value[0].exists, true);
  assert.equal(stat.value[0].path, file);
  assert.equal(await status(), 200);
});

test("a tavfile page cannot reach the command bridge", async () => {
  const { driver } = session;
  await driver.get(fileUrl(path.join(bots, "page.html")));
  await driver.wait(() => driver.executeScript("return document.readyState === 'complete'"), 10000);
  const seen = await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     Promise.resolve(window.__bridgeAnswer).then((answer) =>
       done({ origin: location.origin, href: location.href, answer, hasTavro: window.__hasTavro }));`);
  assert.equal(seen.hasTavro, false);
  assert.match(seen.href, /^tavfile:\/\/localhost\//);
  assert.ok(
    seen.answer === "no bridge" ||
      seen.answer === "The command bridge refused a call without this launch's key.",
    `bridge answered ${seen.answer}`,
  );
  await screenshot(driver, "tavfile-02-bot-page");
  await driver.get("asset://localhost/index.html");
  await pageReady(driver);
});
