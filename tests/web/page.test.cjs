// Plays the web page in Debian's headless Chromium (WebGL 2 through SwiftShader), driven by
// playwright-core: a phone viewport with touch, the first level, a screenshot, a drag on the
// thumb pad that moves the ninja, and a reload that finds the save where it was left. Then the
// figures: download size, page open to first playable frame, frames per second at 540x960.
//
//   node tests/web/page.test.cjs BUILD_DIR [--port N] [--out DIR]
//
// BUILD_DIR holds index.html and its files (tools/web test passes build/web). Exits non-zero
// on any failed check, and ends with "N passed, N failed".
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");
const { chromium } = require("playwright-core");

const args = process.argv.slice(2);
const site = path.resolve(args[0] || "build/web");
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const port = Number(option("--port", process.env.VANTORA_WEB_PORT || 0));
const outDir = path.resolve(option("--out", path.join(site, "..", "web-test")));
// The busiest shipped level: the most guards (and so vision fans) and props.
const busiestLevel = "levels/w1-4";

let passed = 0;
let failed = 0;
function check(ok, what, detail) {
  if (ok) {
    passed++;
    console.log(`ok     ${what}`);
  } else {
    failed++;
    console.log(`FAILED ${what}${detail ? ": " + detail : ""}`);
  }
  return ok;
}

// ---- a static file server on the loopback address -------------------------------------------

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const file = path.join(site, name === "/" ? "index.html" : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

// ---- pictures -----------------------------------------------------------------------------------

// Decodes an 8-bit RGB or RGBA, non-interlaced PNG (what the browser's screenshots are).
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("ascii", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("unexpected PNG format");
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error("unexpected PNG colour type " + body[9]);
    } else if (type === "IDAT") {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Distinct colours (to 5 bits a channel) in a band of rows, and how many pixels are near white.
function colours(picture, top = 0, bottom = picture.height) {
  const seen = new Set();
  let light = 0;
  const { width, channels, pixels } = picture;
  for (let y = top; y < bottom; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * channels;
      const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
      seen.add(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      if (r > 225 && g > 225 && b > 225) light++;
    }
  }
  return { count: seen.size, light };
}

// ---- the page -----------------------------------------------------------------------------------

function browserPath() {
  try {
    return execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  } catch {
    throw new Error("Debian's chromium is not installed (tools/install-deps installs it)");
  }
}

async function launch() {
  const flags = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];
  // Chromium's sandbox refuses to start as root; only then go without it.
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  return chromium.launch({ executablePath: browserPath(), headless: true, args: flags });
}

// Opens the page and waits for the first playable frame; gathers the page's errors.
async function open(context, url, errors, consent = null) {
  const page = await context.newPage();
  page.on("pageerror", (e) => errors.push("page error: " + e.message));
  page.on("console", (m) => {
    if (m.type() === "error") errors.push("console: " + m.text());
    if (process.env.VANTORA_WEB_VERBOSE) console.log("  page: " + m.text());
  });
  await page.goto(url);
  if (consent) await acceptAndPlay(page, consent);
  else await waitFor(page, "window.vantora && window.vantora.ready()", 180000, "the first level to be playable");
  return page;
}

// A finger on the screen for `holdMs`, as a phone sends a tap.
async function tap(page, x, y, holdMs = 120) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 7 }] });
  await page.waitForTimeout(holdMs);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

// A first visit shows the consent screen: tap its Accept button (about two thirds down the
// 9:16 picture) until the first level is being played. The button answers only once start-up
// has finished, so the first taps may land before it listens.
async function acceptAndPlay(page, size) {
  const by = Date.now() + 180000;
  while (Date.now() < by) {
    if (await page.evaluate(() => window.vantora && window.vantora.ready())) return;
    if (await page.evaluate(() => typeof Module !== "undefined" && Module.calledRun === true))
      await tap(page, size.width / 2, size.height * (640 / 960));
    await page.waitForTimeout(1500);
  }
  throw new Error("the first level was not playable within 180 s of opening the page");
}

async function waitFor(page, expression, timeout, what) {
  try {
    await page.waitForFunction(expression, null, { timeout, polling: 100 });
  } catch (e) {
    const status = await page.evaluate(() => document.getElementById("status")?.textContent).catch(() => "");
    const shot = path.join(outDir, "timed-out.png");
    await page.screenshot({ path: shot }).catch(() => {});
    throw new Error(`timed out waiting for ${what}${status ? ` (page says "${status}")` : ""}; the page then: ${shot}`);
  }
}

const probe = (page) => page.evaluate(() => window.vantora.probe());

// Drags one finger from `from` along to `to` and holds it there for `holdMs`, through the
// browser's own touch events (as a phone sends them).
async function drag(page, from, to, holdMs) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, x, y) =>
    cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  await touch("touchStart", from.x, from.y);
  const steps = 8;
  for (let i = 1; i <= steps; i++) {
    await touch("touchMove", from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
    await page.waitForTimeout(30);
  }
  const end = Date.now() + holdMs;
  while (Date.now() < end) {
    await touch("touchMove", to.x, to.y);
    await page.waitForTimeout(50);
  }
  await touch("touchEnd");
  await cdp.detach();
}

// Frames the page drew per second over `seconds` of wall time.
async function framesPerSecond(page, seconds) {
  const start = await probe(page);
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const end = await probe(page);
  return ((end.frame - start.frame) * 1000) / (Date.now() - t0);
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  for (const f of ["index.html", "index.js", "index.wasm", "index.data"])
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${path.join(site, f)} is missing: run tools/web build`);
  const figures = {};
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  figures.wasmBytes = fs.statSync(path.join(site, "index.wasm")).size;
  figures.dataBytes = fs.statSync(path.join(site, "index.data")).size;
  figures.gzipBytes = { wasm: gz("index.wasm"), data: gz("index.data"), js: gz("index.js") };

  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    // A phone in portrait: 360x640 CSS pixels at 1.5 device pixels each (540x960), with touch.
    const phone = await browser.newContext({
      viewport: { width: 360, height: 640 }, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true,
    });
    const errors = [];
    const t0 = Date.now();
    let page = await open(phone, base, errors, { width: 360, height: 640 });
    figures.firstFrameMs = Math.round(await page.evaluate(() => window.vantora.firstFrameMs()));
    // Includes the consent screen, which answers the test's taps once start-up has finished.
    figures.firstPlayableMs = { cold: Math.round(await page.evaluate(() => window.vantora.firstPlayableMs())) };
    figures.firstPlayableWallMs = Date.now() - t0;

    const before = await probe(page);
    check(before.levelStarted && Array.isArray(before.ninja), "the first level starts with the ninja in it", JSON.stringify(before));

    // Let the level settle (start screens fade), then look at it.
    await page.waitForTimeout(1500);
    const shot = path.join(outDir, "phone.png");
    const picture = decodePng(await page.screenshot({ path: shot }));
    const whole = colours(picture);
    check(picture.width === 540 && picture.height === 960, "the screenshot is the phone's 540x960 pixels", `${picture.width}x${picture.height}`);
    check(whole.count > 40, "the level is drawn in more than a few colours", `${whole.count} colours (${shot})`);
    // The HUD sits in the top tenth: its white text and icons.
    const hud = colours(picture, 0, Math.round(picture.height / 10));
    check(hud.light > 50, "the HUD is visible at the top", `${hud.light} light pixels in the top band (${shot})`);

    // Drag on the pad: a finger down in the lower half, pushed right, held for a second.
    const start = (await probe(page)).ninja;
    // The tutorial's first corridor runs to the right of the ninja.
    await drag(page, { x: 150, y: 480 }, { x: 230, y: 480 }, 1200);
    await page.waitForTimeout(200);
    const moved = (await probe(page)).ninja;
    const distance = Math.hypot(moved[0] - start[0], moved[2] - start[2]);
    check(distance > 0.5, "a drag on the thumb pad moves the ninja", `moved ${distance.toFixed(2)} m from ${start} to ${moved}`);
    await page.screenshot({ path: path.join(outDir, "phone-after-drag.png") });

    // The save reaches IndexedDB: wait until the store is quiet and the file stays the same.
    let saved = "";
    const quietBy = Date.now() + 20000;
    while (Date.now() < quietBy) {
      const [p, s] = await page.evaluate(() => [window.vantora.probe(), window.vantora.storage()]);
      if (p.saveNow && p.saveNow === saved && !s.running && s.flushed > 0) break;
      saved = p.saveNow;
      await page.waitForTimeout(300);
    }
    const storage = await page.evaluate(() => window.vantora.storage());
    check(saved !== "" && storage.flushed > 0 && storage.errors === 0, "the save is written and flushed to IndexedDB",
      `save ${saved || "missing"}, ${JSON.stringify(storage)}`);
    const position = (await probe(page)).save;

    const t1 = Date.now();
    await page.reload();
    await acceptAndPlay(page, { width: 360, height: 640 });
    figures.firstPlayableMs.reload = Math.round(await page.evaluate(() => window.vantora.firstPlayableMs()));
    figures.reloadWallMs = Date.now() - t1;
    const after = await probe(page);
    check(after.saveAtStart === saved, "the reloaded page starts from the same save file", `before ${saved}, after ${after.saveAtStart}`);
    check(JSON.stringify(after.save) === JSON.stringify(position), "the reloaded game is at the saved position",
      `${JSON.stringify(position)} then ${JSON.stringify(after.save)}`);
    check(errors.length === 0, "the page reports no errors", errors.slice(0, 5).join(" | "));
    await phone.close();

    // Frame rate of the busiest level at 540x960 CSS pixels (one device pixel each).
    const desk = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
    const busy = await open(desk, `${base}?level=${encodeURIComponent(busiestLevel)}`, [], { width: 540, height: 960 });
    await busy.waitForTimeout(1000);
    figures.busiest = { level: busiestLevel, fps: Number((await framesPerSecond(busy, 5)).toFixed(1)) };
    figures.busiest.frameMs = await busy.evaluate(() => window.vantora.probe().frameMs);
    await busy.screenshot({ path: path.join(outDir, "busiest.png") });
    check(figures.busiest.fps > 5, "the busiest level runs at more than 5 frames per second", `${figures.busiest.fps} fps`);
    await desk.close();
  } finally {
    await browser.close();
    server.close();
  }
  fs.writeFileSync(path.join(outDir, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log("figures: " + JSON.stringify(figures));
}

main()
  .catch((e) => check(false, "the page test ran to its end", e.message))
  .finally(() => {
    console.log(`${passed} passed, ${failed} failed`);
    process.exitCode = failed > 0 || passed === 0 ? 1 : 0;
  });
