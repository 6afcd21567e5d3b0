// SPDX-License-Identifier: Apache-2.0
// Browser tests of the page, in Debian's chromium: it shows what the tfo
// console prints for every pair, set by its controls or by the line; the
// controls express only what the console accepts and agree with the line;
// the matrix, the address, the batch view (a million lines, hostile bytes),
// loading and failing, offline use, the phone width, the keyboard, the
// palette and axe-core's accessibility rules in every view, width and theme.
// node browser.test.mjs [PATH-OF-TFO]; chromium is taken from PATH (or
// CHROMIUM); screenshots go to TFO_SCREENSHOTS (default web/screenshots);
// those of doc/screenshots are screenshots.mjs's.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdir, mkdtemp, readFile, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { paletteCss } from "../palette.mjs";
import { serve } from "../serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(here, "../dist");
const program = resolve(process.argv[2] ?? join(here, "../../build/tfo"));
const screenshots = resolve(process.env.TFO_SCREENSHOTS ?? join(here, "../screenshots"));
const scratch = await mkdtemp(join(tmpdir(), "tfo-page-"));
const axeSource = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// What the console prints after "==> " for one line, or its message without bells.
function consoleAnswer(line) {
  const run = spawnSync(program, { input: `${line}\n`, encoding: "utf8" });
  const at = run.stdout.indexOf("==> ");
  if (at < 0) return { message: run.stderr.replaceAll("\u0007", "").trim() };
  return { output: run.stdout.slice(at + 4, run.stdout.indexOf(" \nYour input, please;", at)) };
}

// The suggestions of `tfo --suggest --format=json` for one line.
function consoleSuggestions(line) {
  const run = spawnSync(program, ["--suggest", "--format=json"], { input: `${line}\n`, encoding: "utf8" });
  return run.stdout.trim().split("\n").map((record) => JSON.parse(record));
}

// What `tfo --batch FILE` prints for a file named as the page knows it (by
// its name, in its folder), both streams in one, as bytes; and the seconds it took.
function batchOf(file) {
  return execFileSync("sh", ["-c", '"$0" --batch "$1" 2>&1', program, basename(file)],
    { cwd: dirname(file), maxBuffer: 1 << 30 });
}
function timedBatchOf(file) {
  const started = process.hrtime.bigint();
  execFileSync("sh", ["-c", '"$0" --batch "$1" >"$1.out" 2>&1', program, file]);
  return Number(process.hrtime.bigint() - started) / 1e9;
}

// The records of `tfo --format=json` for many lines at once.
function consoleRecords(lines) {
  const run = spawnSync(program, ["--format=json"], { input: `${lines.join("\n")}\n`, encoding: "utf8",
    maxBuffer: 1 << 28 });
  return run.stdout.trim().split("\n").map((record) => JSON.parse(record));
}

// The kind of verdict, as the console's records give it.
function consoleKind(line) {
  const run = spawnSync(program, ["--format=json"], { input: `${line}\n`, encoding: "utf8" });
  return JSON.parse(run.stdout).kind;
}

const examples = [
  { line: "GSM_EFR     1                        GSM_EFR    1",
    local: { type: "GSM_EFR", number: 1 }, distant: { type: "GSM_EFR", number: 1 } },
  { line: "FR_AMR      12                       HR_AMR     10",
    local: { type: "FR_AMR", number: 12 }, distant: { type: "HR_AMR", number: 10 } },
  { line: "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n",
    local: { type: "FR_AMR", acs: "x--x-x-x", scs: "xxxxxxxx", macs: 4, om: true },
    distant: { type: "HR_AMR", acs: "---x-x-x", scs: "--xxxxxx", macs: 3, om: false } },
  { line: "UMTS_AMR    x------- xxxxxxxx 1 n    UMTS_AMR_2 x------- xxxxxxxx 1 n",
    local: { type: "UMTS_AMR", acs: "x-------", scs: "xxxxxxxx", macs: 1, om: false },
    distant: { type: "UMTS_AMR_2", acs: "x-------", scs: "xxxxxxxx", macs: 1, om: false } },
  { line: "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n",
    local: { type: "UMTS_AMR_2", number: 1 },
    distant: { type: "HR_AMR", acs: "---x-x-x", scs: "--xxxxxx", macs: 3, om: false } },
  { line: "UMTS_AMR-WB 5                        FR_AMR-WB  0",
    local: { type: "UMTS_AMR-WB", number: 5 }, distant: { type: "FR_AMR-WB", number: 0 } },
];

const checked = (page, selector) => page.isChecked(selector);

// Sets a side by its controls alone, in an order the controls allow.
async function setSide(page, name, side) {
  await page.selectOption(`#${name}-type`, side.type);
  if (side.number !== undefined) {
    await page.check(`#${name}-preferred`);
    await page.selectOption(`#${name}-number`, String(side.number));
    return;
  }
  await page.check(`#${name}-explicit`);
  const want = (text, bit) => text[7 - bit] === "x";
  const box = (set, bit) => `#${name}-${set}-${bit}`;
  for (let bit = 0; bit < 8; ++bit) {
    if (want(side.scs, bit) && !(await checked(page, box("scs", bit)))) await page.check(box("scs", bit));
  }
  for (let bit = 0; bit < 8; ++bit) {
    if (!want(side.acs, bit) || await checked(page, box("acs", bit))) continue;
    if (await page.isDisabled(box("acs", bit))) {  // the ACS is full: make room first
      for (let other = 0; other < 8; ++other) {
        if (!want(side.acs, other) && await checked(page, box("acs", other))) {
          await page.uncheck(box("acs", other));
          break;
        }
      }
    }
    await page.check(box("acs", bit));
  }
  for (let bit = 0; bit < 8; ++bit) {
    if (!want(side.acs, bit) && await checked(page, box("acs", bit))) await page.uncheck(box("acs", bit));
  }
  for (let bit = 0; bit < 8; ++bit) {
    if (!want(side.scs, bit) && await checked(page, box("scs", bit))) await page.uncheck(box("scs", bit));
  }
  await page.selectOption(`#${name}-macs`, String(side.macs));
  await page.setChecked(`#${name}-om`, side.om);
}

// ---- Colour: what the page draws with is palette.json's -----------------------
// (tests/palette.py checks the palette's contrasts and colour vision.)

const palette = JSON.parse(await readFile(resolve(here, "../palette.json"), "utf8"));
const asHex = (colour) => (colour.startsWith("#") ? colour.toLowerCase() : `#${colour.match(/\d+/g).slice(0, 3)
  .map((c) => Number(c).toString(16).padStart(2, "0")).join("")}`);

// What the page draws with: its colours' custom properties and background,
// and each kind's fill, mark and edge as an element of its class draws them.
const drawnPalette = (page, kinds, names) => page.evaluate(([kinds, names]) => {
  const root = getComputedStyle(document.documentElement);
  const drawn = { page: Object.fromEntries(names.map((name) => [name, root.getPropertyValue(`--${name}`).trim()])),
    background: root.backgroundColor, kinds: {} };
  for (const kind of kinds) {
    const element = document.createElement("span");
    element.className = `badge ${kind}`;
    document.body.append(element);
    const style = getComputedStyle(element);
    drawn.kinds[kind] = { fill: style.backgroundColor, mark: style.color, edge: style.getPropertyValue("--kind-edge").trim() };
    element.remove();
  }
  return drawn;
}, [kinds, names]);

// The page's colours in a theme are the palette's, each kind's too.
async function checkPalette(page, theme, expected = palette) {
  const drawn = await drawnPalette(page, Object.keys(expected.kinds), Object.keys(expected.page[theme]));
  for (const [name, value] of Object.entries(expected.page[theme])) {
    check(asHex(drawn.page[name]) === value, `${theme}: --${name} is ${drawn.page[name]}, the palette's ${value}`);
  }
  check(asHex(drawn.background) === expected.page[theme].background, `${theme}: the page's background`);
  for (const [kind, colours] of Object.entries(expected.kinds)) {
    for (const part of ["fill", "mark", "edge"]) {
      check(asHex(drawn.kinds[kind][part]) === colours[theme][part],
        `${theme}: ${kind}'s ${part} is ${drawn.kinds[kind][part]}, the palette's ${colours[theme][part]}`);
    }
  }
}

// Each kind's shape in the sprite is the palette's, as the browser reads both.
async function checkShapes(page) {
  const shapes = Object.fromEntries(Object.entries(palette.kinds).map(([kind, { shape }]) => [kind, shape]));
  const unlike = await page.evaluate((shapes) => Object.entries(shapes).filter(([kind, shape]) => {
    const read = document.createElementNS("http://www.w3.org/2000/svg", "symbol");
    read.innerHTML = shape;
    return document.getElementById(`icon-${kind}`)?.innerHTML !== read.innerHTML;
  }).map(([kind]) => kind), shapes);
  check(unlike.length === 0, `the kinds' shapes are the palette's: not ${unlike.join(", ")}`);
}

// The page's style reads the palette: served a palette.css made from other
// colours (each its own), the page draws with those, in both themes.
async function checkStyleReadsPalette() {
  const other = structuredClone(palette);
  let next = 1;
  const colour = () => `#${(next++ * 0x020305).toString(16).padStart(6, "0")}`;
  for (const theme of ["light", "dark"]) {
    for (const name of Object.keys(other.page[theme])) other.page[theme][name] = colour();
    for (const kind of Object.values(other.kinds)) kind[theme] = { fill: colour(), mark: colour(), edge: colour() };
  }
  for (const colorScheme of ["light", "dark"]) {
    const page = await newPage(1280, { colorScheme });
    await page.route("**/palette.css", (route) => route.fulfill({ contentType: "text/css", body: paletteCss(other) }));
    await open(page);
    await checkPalette(page, colorScheme, other);
    await page.context().close();
  }
}

// The records of tfo --network ARGS for an inventory: the pairs' kinds,
// calls, lines and first names, and the other records whole.
function networkRecords(args, input) {
  const run = spawnSync(program, args, { input, encoding: "utf8", maxBuffer: 1 << 28, cwd: join(here, "../..") });
  const pairs = [];
  const others = [];
  for (const line of run.stdout.split("\n")) {
    if (!line) continue;
    const record = JSON.parse(line);
    if (record.record !== "pair") others.push(record);
    else pairs.push({ kind: record.kind, calls: record.calls, noLine: (record.note ?? "").startsWith("no console line"),
      input: record.input, names: record.local_names });
  }
  return { pairs, others };
}
const kindWords = { immediate: "Immediate TFO", modification: "TFO after optimisation or modification",
  mismatch: "Codec mismatch resolution first", not_possible: "TFO not possible" };

// Reports the network view's inventory and waits for the whole report.
async function runNetwork(page) {
  await page.evaluate(() => { window.tfoNetworkDone = null; });
  await page.click("#run-network");
  await page.waitForFunction(() => ["done", "refused", "failed"].includes(window.tfoNetworkDone), null, { timeout: 60000 });
}

// The heat map's cells drawn with the box scrolled to a row and a column
// (or as it is): [{row, column, kind, calls, noLine}], and its headers.
async function cellsAt(page, row, column) {
  return page.evaluate(async ([top, left]) => {
    const box = document.getElementById("heat-box");
    if (top !== undefined) {
      const size = document.querySelector("#heatmap .cell").getBoundingClientRect().width;
      box.scrollTop = top * size;
      box.scrollLeft = left * size;
      await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    }
    return [...document.querySelectorAll("#heatmap .cell")].map((cell) => ({ row: Number(cell.dataset.row),
      column: Number(cell.dataset.column), kind: cell.classList[1], calls: Number(cell.dataset.calls),
      noLine: cell.classList.contains("no-line") }));
  }, [row, column]);
}

// The heat map, read whole by scrolling its box over it, equal to the
// records cell by cell, its headers naming the configurations by their
// first names: "TYPE N · first name (+k)".
async function sameHeatmap(page, reported, what) {
  const count = Math.sqrt(reported.pairs.length);
  const seen = await page.evaluate(async (size) => {
    const box = document.getElementById("heat-box");
    const cells = new Array(size * size);
    const rows = new Array(size);
    const columns = new Array(size);
    const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    const step = document.querySelector("#heatmap .cell").getBoundingClientRect().width;
    const drawn = () => [...document.querySelectorAll("#heatmap .cell")];
    box.scrollTop = 0;
    for (let top = 0; top < size;) {
      let lastRow = top;
      for (let left = 0; left < size;) {
        box.scrollTop = top * step;
        box.scrollLeft = left * step;
        await frame();
        let lastColumn = left;
        for (const cell of drawn()) {
          const [r, c] = [Number(cell.dataset.row), Number(cell.dataset.column)];
          cells[r * size + c] = `${cell.classList[1]} ${cell.dataset.calls} ${cell.classList.contains("no-line")}`;
          lastRow = Math.max(lastRow, r);
          lastColumn = Math.max(lastColumn, c);
        }
        for (const head of document.querySelectorAll("#heatmap .row-head[data-row]")) rows[head.dataset.row] = head.textContent;
        for (const head of document.querySelectorAll("#heatmap .column-head")) columns[head.dataset.column] = head.textContent;
        left = Math.max(left + 1, lastColumn - 1);
      }
      top = Math.max(top + 1, lastRow - 1);
    }
    return { cells, rows, columns };
  }, count);
  const wrong = reported.pairs.map((p, i) => [i, `${p.kind} ${p.calls} ${p.noLine}`])
    .filter(([i, expected]) => seen.cells[i] !== expected);
  check(wrong.length === 0, `${what}: the heat map's ${count * count} cells are tfo --network's pairs: `
    + `${wrong.slice(0, 3).map(([i, e]) => `${i}: ${seen.cells[i]}, not ${e}`).join("; ")}`);
  const labels = Array.from({ length: count }, (_, c) => {
    const { input, names } = reported.pairs[c * count + c];
    const all = names.split(" ");
    return `${input.slice(0, (input.length - 1) / 2)} · ${all[0]}${all.length > 1 ? ` (+${all.length - 1})` : ""}`;
  });
  check(labels.every((label, c) => seen.rows[c] === label && seen.columns[c] === label),
    `${what}: the rows and columns are named by their configurations and first names: ${seen.rows.slice(0, 3).join(" | ")}`);
}

// ---- The run ---------------------------------------------------------------------

const chromiumPath = process.env.CHROMIUM
  ?? execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--disable-gpu", "--disable-quic", "--enable-precise-memory-info", "--js-flags=--expose-gc", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
let checks = 0;
const check = (condition, message) => { assert.ok(condition, message); checks += 1; };

async function newPage(width = 1280, options = {}) {
  const context = await browser.newContext({ viewport: { width, height: 900 }, ...options });
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(String(error)));
  page.on("console", (message) => { if (message.type() === "error") page.problems.push(message.text()); });
  return page;
}
async function open(page, address = "") {
  await page.goto(url + address);
  await page.waitForFunction(() => window.tfoReady === true);
}

// axe-core finds nothing, of any impact.
async function accessible(page, state) {
  await page.evaluate(axeSource);
  const found = await page.evaluate(async () => (await window.axe.run(document, {
    resultTypes: ["violations"] })).violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target).join(" ")}`));
  check(found.length === 0, `axe-core in ${state}: ${found.join("; ")}`);
}

async function noSidewaysScroll(page, state) {
  const width = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  check(width[0] <= width[1], `${state}: the page is ${width[0]} px wide in ${width[1]}`);
}

// Controls that a finger can hit: 24 by 24 px at the least.
async function targetsLargeEnough(page, state) {
  const small = await page.$$eval("button, input, select, summary, textarea", (controls) => controls
    .filter((c) => c.offsetParent !== null && !c.closest(".visually-hidden"))
    .map((c) => ({ id: c.id || c.outerHTML.slice(0, 60), box: c.getBoundingClientRect() }))
    .filter(({ box }) => box.width < 24 || box.height < 24)
    .map(({ id, box }) => `${id} ${Math.round(box.width)}x${Math.round(box.height)}`));
  check(small.length === 0, `${state}: small targets ${small.join(", ")}`);
}

// Types a line and decides it at once.
async function decide(page, line) {
  await page.fill("#line", line);
  await page.press("#line", "Enter");
}

// Runs the batch view's script and waits for its end.
async function waitForBatch(page, timeout = 60000) {
  await page.waitForFunction(() => window.tfoBatchDone === "done", null, { timeout });
}
// Chooses the file in the batch view, waits for its run, and gives the bytes
// of the page's download of its output.
async function batchDownloadOf(page, file) {
  await page.evaluate(() => { window.tfoBatchDone = null; });
  await page.setInputFiles("#script-file", file);
  await waitForBatch(page);
  const download = page.waitForEvent("download");
  await page.click("#download-batch");
  return readFile(await (await download).path());
}
async function runBatch(page) {
  await page.evaluate(() => { window.tfoBatchDone = null; });
  await page.click("#run-batch");
  await waitForBatch(page);
}

// A script of hostile lines, the same each time: NULs, CRs, invalid UTF-8,
// lines longer than 254 bytes, long blank runs, among pairs and refusals.
function hostileScript(count) {
  let seed = 12345;
  const next = (n) => { seed = (seed * 16807) % 2147483647; return seed % n; };
  const pieces = ["FR_AMR 12 HR_AMR 10", "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n", "h", "; note",
    "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n", "GSM_EFR 1 GSM_FR -1", "bad", "e"];
  const lines = [];
  for (let i = 0; i < count; ++i) {
    const base = Buffer.from(pieces[next(pieces.length - 1)]);  // no "e": the run reads every line
    const r = next(8);
    const line = r === 0 ? Buffer.concat([base.subarray(0, next(base.length)), Buffer.from([0]), base])
      : r === 1 ? Buffer.concat([base, Buffer.from("\r")])
        : r === 2 ? Buffer.concat([base, Buffer.from([0x20, 0xff, 0xc3, 0x28, 0xe2, 0x82])])
          : r === 3 ? Buffer.concat([base, Buffer.from(` ${"y".repeat(300)}`)])
            : r === 4 ? Buffer.from(" \t".repeat(150))
              : r === 5 ? Buffer.from(Array.from({ length: 1 + next(40) }, () => next(256)))
                : base;
    lines.push(line);
  }
  return Buffer.concat(lines.flatMap((line) => [line, Buffer.from("\n")]));
}

try {
  await mkdir(screenshots, { recursive: true });
  let page = await newPage();

  // Every help example, set by the controls and by the line, shows what the console prints.
  for (const example of examples) {
    const expected = consoleAnswer(example.line).output;
    assert.ok(expected, `the console accepts ${example.line}`);
    await open(page);
    await setSide(page, "local", example.local);
    await setSide(page, "distant", example.distant);
    check(await page.textContent("#output") === expected, `set by the controls: ${example.line}`);
    check(await page.isHidden("#controls-note"), "the controls agree with the line");
    await open(page);
    await page.fill("#line", example.line);
    await page.press("#line", "Enter");
    check(await page.textContent("#output") === expected, `typed: ${example.line}`);
  }

  await page.screenshot({ path: join(screenshots, "configurator-1280.png"), fullPage: true });

  // Switching to explicit sets starts from the preferred configuration shown.
  await open(page, `?line=${encodeURIComponent("HR_AMR 0 HR_AMR 1")}`);
  const before = await page.textContent("#output");
  await page.check("#local-explicit");
  // A line cannot give explicit local sets beside a preferred distant side:
  // the distant side follows, from its own row.
  check(await page.inputValue("#line") === "HR_AMR -------x -------x 1 n    HR_AMR ---x-x-x ---x-x-x 3 n",
    `explicit sets start from rows 0 and 1: ${await page.inputValue("#line")}`);
  check(await page.textContent("#output") === before, "the verdict stays when the same sets are explicit");

  // The number offers only what the type accepts, and a type change brings a valid number.
  const numbers = (name) => page.$$eval(`#${name}-number option`, (o) => o.map((x) => x.value).join(","));
  await open(page, `?line=${encodeURIComponent("FR_AMR 12 HR_AMR 10")}`);
  check(await numbers("distant") === "0,1,2,3,4,5,8,9,10", `HR_AMR numbers: ${await numbers("distant")}`);
  // Each number's option names its ACS's modes, as tfo --list TYPE shows them.
  for (const [name, type] of [["local", "FR_AMR"], ["distant", "HR_AMR"]]) {
    const options = await page.$$eval(`#${name}-number option`, (o) => o.map((x) => x.textContent));
    const listed = execFileSync(program, ["--list", type], { encoding: "utf8" });
    const unlisted = options.filter((option) => {
      const [number, modes] = option.split(" — ");
      const row = listed.split("\n").find((l) => l.trim().split(/\s+/)[0] === number);
      return !modes || !row || !row.trim().endsWith(`  ${modes}`);
    });
    check(unlisted.length === 0 && options.length > 0, `${type}'s options name their modes: ${unlisted.join(" | ")}\n${listed}`);
  }
  await page.selectOption("#local-type", "FR_AMR-WB");
  check(await numbers("local") === "0,1", `FR_AMR-WB numbers: ${await numbers("local")}`);
  check((await page.inputValue("#line")).startsWith("FR_AMR-WB 0 "), "the type change chose a valid number");
  check(await page.isDisabled("#local-explicit"), "AMR-WB sides cannot be given explicitly");
  check(await page.isHidden("#controls-note"), "the line that the type change made is accepted");
  // Back to the type, the side is as it was chosen; MACS offers what the
  // type allows, from the ACS's size on (FR_AMR 12's four modes: 4 alone).
  await page.selectOption("#local-type", "FR_AMR");
  check((await page.inputValue("#line")).startsWith("FR_AMR 12 "), "the type again gives back the number chosen");
  await page.check("#local-explicit");
  let macs = await page.$$eval("#local-macs option", (o) => o.map((x) => x.textContent).join(","));
  check(macs === "4", `FR_AMR 12's sets offer MACS ${macs}`);
  await page.click("#local-acs-6");  // three modes fewer: one left
  await page.click("#local-acs-3");
  await page.click("#local-acs-2");
  macs = await page.$$eval("#local-macs option", (o) => o.map((x) => x.textContent).join(","));
  check(macs === "1,2,3,4", `one mode left: FR_AMR offers MACS ${macs}`);
  check(await page.evaluate(() => document.querySelector("#local-number").tagName) === "SELECT",
    "the number cannot be left empty or half typed");

  // Whatever the controls are set to, the console accepts the line they make.
  for (const type of ["HR_AMR", "OHR_AMR", "UMTS_AMR", "GSM_HR"]) {
    await page.selectOption("#distant-type", type);
    if (!(await page.isDisabled("#distant-explicit"))) await page.check("#distant-explicit");
    for (let bit = 7; bit >= 0; --bit) {
      for (const set of ["scs", "acs"]) {
        const box = `#distant-${set}-${bit}`;
        if (await page.isVisible(box) && await page.isEnabled(box)) await page.click(box);
        const line = await page.inputValue("#line");
        check(consoleAnswer(line).output !== undefined, `the controls made a refused line: ${line}`);
      }
    }
  }

  // A refused line stays as typed, and the controls say they do not match it.
  await page.fill("#line", "FR_AMR 16 FR_AMR 1");
  await page.press("#line", "Enter");
  check(await page.inputValue("#line") === "FR_AMR 16 FR_AMR 1", "the refused line stays");
  check(await page.textContent("#kind-words") === "Refused"
    && await page.textContent("#verdict-text") === consoleAnswer("FR_AMR 16 FR_AMR 1").message
    && (await page.getAttribute("#verdict", "class")).includes("refused"),
  "the banner says Refused, an error, with the console's message under it");
  check(await page.textContent("#refusal-note") === "FR_AMR takes the numbers 0-15"
    && (await page.getAttribute("#line", "aria-describedby")).includes("refusal-note")
    && await page.getAttribute("#line", "aria-invalid") === "true",
  "the refusal's note (what the place accepts) under the box, the box marked invalid");
  check(!(await page.textContent("#configurator")).includes("<stdin>"), "no script name or line in the configurator");
  // A comment or a command is no pair, and no fault either.
  for (const [line, what] of [["; a note", "Comment or blank"], ["h", "Help command"], ["e", "Exit command"]]) {
    await decide(page, line);
    check(await page.textContent("#kind-words") === "No pair"
      && await page.textContent("#verdict-text") === `${what}: no pair to decide.`
      && (await page.getAttribute("#verdict", "class")).includes("other")
      && await page.getAttribute("#line", "aria-invalid") === "false", `${line}: no pair, no refusal`);
  }
  await decide(page, "FR_AMR 16 FR_AMR 1");
  check(await page.isVisible("#controls-note"), "the controls are marked as not matching the line");
  check(await page.isHidden("#decided"), "no verdict beside a refused line");
  await accessible(page, "a refused line");
  await page.screenshot({ path: join(screenshots, "refused-1280.png"), fullPage: true });

  // Typed without Enter, each key is decided at once: the verdict is that of
  // the line as it stands after each key, in the frame after the key event.
  // The time from each real key event to the frame that shows its verdict.
  await page.fill("#line", "");
  await page.evaluate(() => {
    window.keyTimes = [];
    const verdict = document.querySelector("#verdict");
    document.addEventListener("keydown", (event) => {
      const pressed = event.timeStamp;
      let seen = false;
      const observer = new MutationObserver(() => {
        if (seen) return;
        seen = true;
        observer.disconnect();
        requestAnimationFrame(() => window.keyTimes.push({ time: performance.now() - pressed,
          line: document.querySelector("#line").value, words: document.querySelector("#kind-words").textContent,
          output: document.querySelector("#output").textContent }));
      });
      observer.observe(verdict, { childList: true, characterData: true, subtree: true, attributes: true });
    }, { capture: true });
  });
  const typedLine = "FR_AMR 11 FR_AMR 13";
  await page.type("#line", typedLine, { delay: 30 });
  await page.waitForFunction((count) => window.keyTimes.length === count, typedLine.length);
  const keyTimes = await page.evaluate(() => window.keyTimes);
  for (const [i, key] of keyTimes.entries()) {
    const typed = typedLine.slice(0, i + 1);
    const expected = consoleAnswer(typed);
    check(key.line === typed && (expected.output === undefined ? key.words === "Refused"
      : key.output === expected.output), `key ${i + 1} is decided at once: ${JSON.stringify(key)}`);
  }
  const keyMs = keyTimes.map((k) => k.time).sort((a, b) => a - b);
  const keyMedian = keyMs[Math.floor(keyMs.length / 2)];
  check(keyMedian < 50, `a key's verdict in ${keyMedian} ms`);
  console.log(`a key to its verdict shown: ${keyMedian.toFixed(1)} ms (median of ${keyMs.length} keys, `
    + `longest ${keyMs.at(-1).toFixed(1)} ms)`);
  check(await page.textContent("#output") === consoleAnswer(typedLine).output, "the verdict is that of the typed line");

  // A paste of two million characters, and keys typed at its end, hold the
  // page's thread no longer than 200 ms in any one task.
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  const pasted = `FR_AMR 12 HR_AMR 10 ${"x".repeat(2000000 - 20)}`;
  await page.evaluate(() => {
    window.longestTask = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
    }).observe({ type: "longtask" });
  });
  // The browser's own first layout of a box holding the text, in a fresh
  // page: what no page can do without; on a loaded machine it alone may
  // pass 200 ms.
  const bare = await newPage();
  await open(bare);
  // The slowest of three boxes, since the machine may be busy with others.
  const layout = await bare.evaluate((text) => Math.max(...[0, 1, 2].map(() => {
    const box = document.createElement("input");
    box.style.font = getComputedStyle(document.querySelector("#line")).font;
    document.body.prepend(box);
    const started = performance.now();
    box.value = text;
    box.getBoundingClientRect();
    const took = performance.now() - started;
    box.remove();
    return took;
  })), pasted);
  await bare.context().close();
  // The paste tried up to three times, its quickest taken, since the
  // machine may be busy with other steps for one of them.
  let pasteTask = Infinity;
  for (let attempt = 0; attempt < 3 && !(pasteTask < Math.max(200, 1.5 * layout)); ++attempt) {
    await page.evaluate(() => { window.longestTask = 0; });
    await page.fill("#line", "");
    await page.evaluate((text) => navigator.clipboard.writeText(text), pasted);
    await page.focus("#line");
    await page.keyboard.press("Control+V");
    await page.waitForFunction((size) => document.querySelector("#line").value.length === size
      && document.querySelector("#output").textContent !== "", pasted.length);
    await page.keyboard.press("End");
    await page.keyboard.type("yz", { delay: 30 });
    await page.keyboard.press("Backspace");
    await page.waitForFunction(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 100))));
    check(await page.textContent("#output") === consoleAnswer(`${pasted}y`).output, "the paste decided, keys and all");
    pasteTask = Math.min(pasteTask, await page.evaluate(() => window.longestTask));
  }
  check(pasteTask < Math.max(200, 1.5 * layout),
    `a two-million-character paste held the page for ${pasteTask} ms (the browser's layout of it ${layout} ms)`);
  console.log(`a two-million-character paste, then keys: longest task ${pasteTask.toFixed(0)} ms `
    + `(the browser's own first layout of the text in a box: ${layout.toFixed(0)} ms)`);
  await page.fill("#line", typedLine);
  await page.press("#line", "Enter");

  // The headline: the kind in words and colour, from the library; the table explains its columns.
  check(await page.textContent("#kind-words") === "TFO after optimisation or modification", "headline");
  check((await page.getAttribute("#verdict", "class")).includes("modification")
    && await page.getAttribute("#kind-icon use", "href") === "#icon-modification", "the banner's colour and shape");
  check((await page.$$eval("#result thead abbr", (a) => a.map((x) => x.title))).length === 3, "explained columns");
  await page.click("#console-text summary");
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.click("#copy-output");
  await page.waitForFunction(() => document.querySelector("#copy-feedback").textContent !== "");
  check(await page.textContent("#copy-feedback") === "Copied.", "copy gives feedback");
  check(await page.evaluate(() => navigator.clipboard.readText()) === await page.textContent("#output"),
    "the console text is copied");
  // Suggestions under a verdict that is not immediate: the console's own, in
  // its order, each one click from being the pair shown.
  for (const line of ["HR_AMR 3 FR_AMR 12", "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n"]) {
    await page.fill("#line", line);
    await page.press("#line", "Enter");
    const expected = consoleSuggestions(line);
    const shown = await page.$$eval("#suggestion-list code", (codes) => codes.map((c) => c.textContent));
    check(JSON.stringify(shown) === JSON.stringify(expected.map((r) => r.suggestion)),
      `suggestions for ${line}: ${shown.join(" | ")}`);
    const words = await page.textContent("#suggestion-list li:first-child .changed");
    check(words === expected[0].changed, `the first suggestion's change: ${words}`);
    const verdicts = await page.$$eval("#suggestion-list .changed-verdict", (spans) => spans.map((v) => v.textContent));
    const suggestedVerdicts = consoleRecords(expected.map((r) => r.suggestion)).map((r) => r.verdict_line);
    check(JSON.stringify(verdicts) === JSON.stringify(suggestedVerdicts),
      `each change with its verdict: ${verdicts.join(" | ")} against ${suggestedVerdicts.join(" | ")}`);
    // Each button's name starts with the line it shows, so that it can be spoken to.
    for (const record of expected) {
      const name = new RegExp(`^${record.suggestion.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`);
      check(await page.getByRole("button", { name }).count() === 1, `a button named by ${record.suggestion}`);
    }
  }
  await accessible(page, "the configurator with suggestions");
  await page.screenshot({ path: join(screenshots, "suggestions-1280.png"), fullPage: true });
  const first = consoleSuggestions("UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n")[0].suggestion;
  await page.focus("#suggestion-list button");
  await page.keyboard.press("Enter");
  check(await page.inputValue("#line") === first, "a suggestion chosen with the keyboard is the pair shown");
  check(await page.textContent("#output") === consoleAnswer(first).output, "with the console's verdict");
  check(await page.evaluate(() => document.activeElement.id) === "verdict", "the focus moves to the verdict");
  check(await page.isHidden("#suggestions"), "immediate TFO: nothing to suggest");
  await page.fill("#line", "GSM_EFR 1 FR_AMR-WB 0");
  await page.press("#line", "Enter");
  check((await page.textContent("#suggestions-note")).includes(consoleSuggestions("GSM_EFR 1 FR_AMR-WB 0")[0].note),
    "a pair no change helps says why");
  check(await page.$$eval("#suggestion-list li", (items) => items.length) === 0, "and suggests nothing");
  await page.fill("#line", "FR_AMR 11 FR_AMR 13");
  await page.press("#line", "Enter");

  await page.click("#why summary");
  await accessible(page, "the configurator with its console text and trace open");
  await page.screenshot({ path: join(screenshots, "trace-1280.png"), fullPage: true });

  // The address holds the pair: opening it shows the pair; Back steps through
  // the pairs decided by Enter.
  await open(page, `?line=${encodeURIComponent("FR_AMR 12 HR_AMR 10")}`);
  await page.selectOption("#local-number", "13");
  await page.selectOption("#distant-number", "9");
  const shared = page.url();
  check(new URL(shared).searchParams.get("line") === "FR_AMR 13    HR_AMR 9", `address ${shared}`);
  const other = await newPage();
  await open(other, new URL(shared).search);
  check(await other.inputValue("#line") === "FR_AMR 13    HR_AMR 9", "the shared address shows the pair");
  check(await other.textContent("#output") === consoleAnswer("FR_AMR 13 HR_AMR 9").output, "and its verdict");
  await other.context().close();
  await decide(page, "FR_AMR 1 FR_AMR 2");
  await page.goBack();
  await page.waitForFunction(() => document.querySelector("#line").value === "FR_AMR 13    HR_AMR 9");
  check(await page.inputValue("#local-number") === "13" && await page.inputValue("#distant-number") === "9",
    "Back brings the pair before");

  // The matrix follows the configurator's types, marks its pair, and speaks by letter.
  await open(page, `?line=${encodeURIComponent("UMTS_AMR-WB 3 OFR_AMR-WB 1")}`);
  await page.click("#show-matrix");
  check(await page.inputValue("#matrix-local") === "UMTS_AMR-WB"
    && await page.inputValue("#matrix-distant") === "OFR_AMR-WB", "the matrix follows the types");
  check(await page.getAttribute("#grid button[aria-current=true]", "data-local") === "3", "the current pair is marked");
  for (const [local, distant] of [["FR_AMR", "HR_AMR"], ["UMTS_AMR-WB", "OFR_AMR-WB"], ["GSM_FR", "GSM_FR"]]) {
    await page.selectOption("#matrix-local", local);
    await page.selectOption("#matrix-distant", distant);
    const cells = await page.$$eval("#grid tbody button", (buttons) => buttons.map((b) =>
      ({ local: b.dataset.local, distant: b.dataset.distant, kind: b.className,
        shape: b.querySelector("use").getAttribute("href") })));
    for (const cell of cells) {
      const line = `${local} ${cell.local} ${distant} ${cell.distant}`;
      check(cell.kind === consoleKind(line) && cell.shape === `#icon-${cell.kind}`, line);
    }
    // Each header's number with its ACS, as the console reads the pair.
    const heads = await page.$$eval("#grid tbody th", (th) => th.map((h) => h.title));
    const columns = await page.$$eval("#grid thead th[data-column]", (th) => th.map((h) => h.title));
    const first = (header) => header.split(" ")[1];
    const sides = consoleRecords([...heads.map((h) => `${local} ${first(h)} ${distant} ${first(columns[0])}`),
      ...columns.map((h) => `${local} ${first(heads[0])} ${distant} ${first(h)}`)]);
    // A GSM side has no sets: its header shows none.
    const titled = (type, number, acs) => `${type} ${number}${type.startsWith("GSM_") ? "" : ` (ACS ${acs})`}`;
    check(heads.every((h, i) => h === titled(local, first(h), sides[i].l_acs))
      && columns.every((h, i) => h === titled(distant, first(h), sides[heads.length + i].d_acs)),
    `the headers' ACSs of ${local} ${distant}: ${heads.join(", ")}; ${columns.join(", ")}`);
    const download = page.waitForEvent("download");
    await page.click("#matrix-csv");
    const csv = await readFile(await (await download).path(), "utf8");
    check(csv === execFileSync(program, ["--matrix", local, distant, "--format=csv"], { encoding: "utf8" }),
      `the matrix's CSV is tfo's for ${local} ${distant}`);
    if (local === "FR_AMR") await page.screenshot({ path: join(screenshots, "matrix-1280.png"), fullPage: true });
  }
  await accessible(page, "the matrix");

  // Keyboard alone: one tab stop for the grid, arrows move, Enter opens, focus comes back.
  await page.selectOption("#matrix-local", "FR_AMR");
  await page.selectOption("#matrix-distant", "HR_AMR");
  // The focused cell's row and column marked, its pair shown beside the grid.
  await page.focus("#grid tbody tr:nth-child(2) td:nth-child(4) button");
  const crossed = await page.$$eval("#grid th.crossed", (th) => th.map((h) => h.dataset.row ?? `c${h.dataset.column}`));
  const focusedName = await page.getAttribute("#grid tbody tr:nth-child(2) td:nth-child(4) button", "aria-label");
  const shownPair = (await page.textContent("#matrix-pair")).replace(/\s+/g, " ");
  check(crossed.sort().join(" ") === "1 c2" && await page.$$eval("#grid td.crossed", (td) => td.length) > 0,
    `the focused cell's row and column are marked: ${crossed}`);
  check(shownPair.includes(focusedName.split(": ")[1]) && shownPair.includes("FR_AMR 1 (ACS ")
    && shownPair.includes("with HR_AMR 2 (ACS "), `its pair beside the grid: ${shownPair}`);
  // The headers stay in sight as the grid scrolls in its box.
  await page.setViewportSize({ width: 390, height: 700 });
  const stuck = await page.$eval(".grid-wrap", (box) => {
    box.scrollTo(200, 200);
    const head = box.querySelector("thead th[data-column]").getBoundingClientRect().top;
    const row = box.querySelector("tbody th").getBoundingClientRect().left;
    const { top, left } = box.getBoundingClientRect();
    box.scrollTo(0, 0);
    return [box.scrollHeight > box.clientHeight, Math.round(head - top), Math.round(row - left)];
  });
  check(stuck[0] && Math.abs(stuck[1]) <= 1 && Math.abs(stuck[2]) <= 1, `sticky headers at 390 px: ${stuck}`);
  await page.setViewportSize({ width: 1280, height: 900 });
  check(await page.$$eval("#grid button[tabindex='0']", (b) => b.length) === 1, "one tab stop in the grid");
  await page.focus("#matrix-csv");
  await page.keyboard.press("Tab");
  check(await page.evaluate(() => document.activeElement.closest("#grid") !== null), "Tab enters the grid");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  const focused = await page.evaluate(() => [document.activeElement.dataset.local, document.activeElement.dataset.distant]);
  check(focused.join(" ") === "1 2", `the arrows moved to ${focused}`);
  await page.keyboard.press("Enter");
  check(await page.isVisible("#configurator"), "Enter opened the pair");
  check(await page.evaluate(() => document.activeElement.id) === "verdict", "the focus is on the verdict, not the body");
  check(await page.inputValue("#line") === "FR_AMR 1    HR_AMR 2", "the opened pair");
  await page.goBack();
  await page.waitForFunction(() => !document.querySelector("#matrix").hidden);
  check(await page.evaluate(() => [document.activeElement.dataset.local, document.activeElement.dataset.distant].join(" "))
    === "1 2", "the focus returns to the opened pair");
  await page.keyboard.press("ArrowLeft");
  await page.keyboard.press(" ");
  check(await page.inputValue("#line") === "FR_AMR 1    HR_AMR 1", "Space opens a pair too");
  check(await page.evaluate(() => document.activeElement.id) === "verdict", "and moves the focus to it");

  // Each cell's detail beside the grid: the verdict as the console prints
  // it, iACS, oACS and cSCS by their modes' names, the console line and Open,
  // against tfo --format=json on every pair of a narrowband and a wideband grid.
  const modeNamesOf = (line) => consoleAnswer(line).output.split("\n").filter((l) => /^ ?\d+\.\d+\t/.test(l))
    .map((l) => l.trim().split("\t")[0]);
  const namesOf = (set, names) => (set === null ? null
    : [...set].map((c, i) => (c === "x" ? names[i] : null)).filter((n) => n).join(" ") || "none");
  for (const [local, distant, sample] of [["FR_AMR", "HR_AMR", "FR_AMR 12 HR_AMR 10"],
    ["UMTS_AMR-WB", "OFR_AMR-WB", "UMTS_AMR-WB 3 OFR_AMR-WB 1"], ["GSM_EFR", "FR_AMR", null]]) {
    await page.click("#show-matrix");
    await page.selectOption("#matrix-local", local);
    await page.selectOption("#matrix-distant", distant);
    const names = sample ? modeNamesOf(sample) : [];
    const details = await page.$$eval("#grid tbody button", (buttons) => buttons.map((button) => {
      button.focus();
      const pair = document.querySelector("#matrix-pair");
      return { local: button.dataset.local, distant: button.dataset.distant,
        kind: pair.querySelector(".pair-kind").textContent.trim(), verdict: pair.querySelector(".pair-verdict").textContent,
        sets: [...pair.querySelectorAll(".pair-sets dt")].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]),
        line: pair.querySelector(".pair-line code").textContent };
    }));
    const records = consoleRecords(details.map((d) => `${local} ${d.local} ${distant} ${d.distant}`));
    const wrong = details.filter((detail, i) => {
      const record = records[i];
      const sets = record.iACS === null ? [] : ["iACS", "oACS", "cSCS"].map((n) => [n, namesOf(record[n], names)]);
      return detail.verdict !== record.text.trim() || detail.line !== record.input
        || JSON.stringify(detail.sets) !== JSON.stringify(sets) || !detail.kind.length;
    });
    check(details.length > 0 && wrong.length === 0,
      `the details of ${local} × ${distant} are tfo's: ${JSON.stringify(wrong.slice(0, 2))} against ${JSON.stringify(records[0])}`);
  }
  await page.selectOption("#matrix-local", "FR_AMR");
  await page.selectOption("#matrix-distant", "HR_AMR");
  await page.focus("#grid button[data-local='12'][data-distant='10']");
  await page.click("#matrix-pair button");
  check(await page.isVisible("#configurator") && (await page.inputValue("#line")).split(/\s+/).join(" ")
    === "FR_AMR 12 HR_AMR 10", `the detail's Open opens its pair: ${await page.inputValue("#line")}`);

  // Opened from the configurator, the matrix shows its pair in sight and
  // focused, wide and on a phone, where a sign says that the grid scrolls.
  for (const [width, height] of [[1280, 800], [390, 844], [320, 640]]) {
    await page.setViewportSize({ width, height });
    await open(page, `?line=${encodeURIComponent("FR_AMR 12 HR_AMR 10")}`);
    await page.click("#show-matrix");
    const seen = await page.evaluate(() => {
      const cell = document.activeElement;
      const box = cell.closest(".grid-wrap").getBoundingClientRect();
      const head = document.querySelector("#grid thead").getBoundingClientRect().height;
      const side = document.querySelector("#grid tbody th").getBoundingClientRect().width;
      const place = cell.getBoundingClientRect();
      return { current: cell.getAttribute("aria-current"), pair: `${cell.dataset.local} ${cell.dataset.distant}`,
        inBox: place.top >= box.top + head - 1 && place.bottom <= box.bottom + 1 && place.left >= box.left + side - 1
          && place.right <= box.right + 1,
        inWindow: place.top >= 0 && place.bottom <= innerHeight,
        wider: cell.closest(".grid-wrap").scrollWidth > cell.closest(".grid-wrap").clientWidth,
        sign: document.querySelector("#grid-scrolls").hidden ? "" : document.querySelector("#grid-scrolls").textContent };
    });
    check(seen.current === "true" && seen.pair === "12 10" && seen.inBox && seen.inWindow,
      `at ${width} px the configurator's pair is focused and in sight: ${JSON.stringify(seen)}`);
    check(seen.wider === (seen.sign !== "") && (width === 1280 || seen.sign.includes("scrolls sideways")),
      `at ${width} px the grid says whether it scrolls: ${JSON.stringify(seen)}`);
  }
  await page.setViewportSize({ width: 1280, height: 900 });

  // A shared link with a refused line shows no sides as the last decided;
  // after a decided pair, a refused line says the sides are that pair's. A
  // matrix link without types opens on the configurator's pair's types.
  await open(page, `?line=${encodeURIComponent("FR_AMR 16 FR_AMR 1")}`);
  const firstNote = await page.textContent("#controls-note");
  check(await page.isVisible("#controls-note") && !firstNote.includes("last pair decided")
    && firstNote.includes("No pair is decided"), `a refused link: ${firstNote}`);
  await decide(page, "FR_AMR 12 HR_AMR 10");
  await decide(page, "FR_AMR 16 FR_AMR 1");
  check((await page.textContent("#controls-note")).includes("last pair decided"), "then a pair, then a refusal");
  for (const [address, types] of [["?view=matrix", "FR_AMR HR_AMR"],
    [`?line=${encodeURIComponent("UMTS_AMR-WB 3 OFR_AMR-WB 1")}&view=matrix`, "UMTS_AMR-WB OFR_AMR-WB"],
    [`?line=${encodeURIComponent("UMTS_AMR-WB 3 OFR_AMR-WB 1")}&view=matrix&local=GSM_FR`, "GSM_FR OFR_AMR-WB"]]) {
    await open(page, address);
    const shown = `${await page.inputValue("#matrix-local")} ${await page.inputValue("#matrix-distant")}`;
    check(shown === types, `${address} opens the matrix of ${shown}`);
  }

  // The grids' keys: Home and End to a row's ends, Ctrl+Home and Ctrl+End
  // to the corners, PageDown and PageUp a box of rows, each cell in sight.
  const gridKeys = async (grid, count) => {
    const at = () => page.evaluate((id) => {
      // A grid's focused cell, or the one its aria-activedescendant names.
      const held = document.activeElement.getAttribute("aria-activedescendant");
      const cell = held ? document.getElementById(held) : document.activeElement;
      const box = cell.closest(".grid-wrap, .heat-box").getBoundingClientRect();
      const place = cell.getBoundingClientRect();
      return [Number(cell.dataset.row), Number(cell.dataset.column), cell.closest(`#${id}`) !== null,
        place.bottom <= box.bottom + 1 && place.right <= box.right + 1];
    }, grid);
    if (grid === "heatmap") {
      await page.focus("#heatmap");
      await page.keyboard.press("Control+Home");
    } else {
      await page.focus(`#${grid} button[data-row="0"][data-column="0"]`);
    }
    const moves = [];
    for (const key of ["End", "Home", "PageDown", "PageDown", "PageUp", "Control+End", "Control+Home", "ArrowDown"]) {
      await page.keyboard.press(key);
      moves.push([key, ...(await at())]);
    }
    const [rows, columns] = count;
    const [end, home, down, down2, up, last, first, arrow] = moves;
    check(moves.every((m) => m[3] && m[4]), `${grid}: the keys stay in the grid, each cell in sight: ${JSON.stringify(moves)}`);
    check(end[1] === 0 && end[2] === columns - 1 && home[2] === 0 && down[1] > 1 && down[2] === 0
      && down2[1] === Math.min(rows - 1, 2 * down[1]) && up[1] === down2[1] - down[1]
      && last[1] === rows - 1 && last[2] === columns - 1 && first[1] === 0 && first[2] === 0 && arrow[1] === 1,
    `${grid}: ${JSON.stringify(moves)}`);
  };
  await page.setViewportSize({ width: 390, height: 700 });
  await page.click("#show-matrix");
  await page.selectOption("#matrix-local", "FR_AMR");
  await page.selectOption("#matrix-distant", "FR_AMR");
  await gridKeys("grid", [16, 16]);
  await page.setViewportSize({ width: 1280, height: 900 });

  // The page draws with the palette, and reads it.
  await checkShapes(page);
  await checkStyleReadsPalette();

  // A random walk of the controls: every line they make is one the console accepts.
  await open(page);
  const controlsOf = (name) => [`#${name}-type`, `#${name}-preferred`, `#${name}-explicit`, `#${name}-number`,
    ...[...Array(8).keys()].flatMap((bit) => [`#${name}-acs-${bit}`, `#${name}-scs-${bit}`]),
    `#${name}-macs`, `#${name}-om`];
  const allControls = [...controlsOf("local"), ...controlsOf("distant")];
  let random = 20261224;
  const draw = (n) => { random = (random * 48271) % 2147483647; return random % n; };
  async function useControl(p, selector) {
    if (await p.$eval(selector, (e) => e.tagName) === "SELECT") {
      const options = await p.$$eval(`${selector} option`, (o) => o.map((x) => x.value));
      const current = await p.inputValue(selector);
      const others = options.filter((o) => o !== current);
      if (others.length === 0) return false;
      await p.selectOption(selector, others[draw(others.length)]);
    } else {
      await p.click(selector);
    }
    return true;
  }
  const usable = (p, selector) => p.$eval(selector, (e) => !e.disabled && e.offsetParent !== null);
  const walked = [];
  const used = new Set();
  while (walked.length < 1000) {
    const selector = allControls[draw(allControls.length)];
    if (!(await usable(page, selector)) || !(await useControl(page, selector))) continue;
    used.add(selector);
    walked.push(await page.inputValue("#line"));
  }
  const walkRecords = consoleRecords(walked);
  const refusedInWalk = walkRecords.filter((r) => !r.accepted);
  check(refusedInWalk.length === 0, `the walk made refused lines: ${refusedInWalk.map((r) => r.input).slice(0, 3).join(" | ")}`);
  check(walkRecords.length === 1000, "every line of the walk is a pair");
  check(used.size > 30, `the walk used ${used.size} controls`);
  check(await page.isHidden("#controls-note"), "the controls show the line");

  // An explicit local side beside a preferred distant one takes the distant
  // side along; a distant type without explicit sets says why the local side cannot.
  await decide(page, "FR_AMR 12 HR_AMR 10");
  await page.check("#local-explicit");
  check(await page.isChecked("#distant-explicit"), "the distant side follows to explicit sets");
  check(consoleAnswer(await page.inputValue("#line")).output !== undefined, "and the line is accepted");
  await decide(page, "FR_AMR 12 FR_AMR-WB 0");
  check(await page.isDisabled("#local-explicit"), "no explicit local sets beside an AMR-WB distant side");
  check((await page.textContent("#local-explicit-why")).includes("FR_AMR-WB"), await page.textContent("#local-explicit-why"));
  await decide(page, "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n");
  await page.check("#distant-preferred");
  check(await page.isChecked("#local-preferred"), "a preferred distant side takes the local side along");
  // Every disabled control says why, beside it.
  for (const line of ["HR_AMR ---x-x-x --xxxxxx 3 n HR_AMR -------x -------x 1 n", "FR_AMR 12 FR_AMR-WB 0",
    "FR_AMR x--x-x-x xxxxxxxx 4 y FR_AMR x--x-x-x xxxxxxxx 4 y"]) {
    await decide(page, line);
    const silent = await page.$$eval(".side input:disabled, .side select:disabled", (controls) => controls
      .filter((c) => c.offsetParent !== null)
      .filter((c) => !(c.getAttribute("aria-describedby") ?? "").split(" ")
        .some((id) => document.getElementById(id)?.textContent.trim()))
      .map((c) => c.id));
    check(silent.length === 0, `disabled without a reason for ${line}: ${silent.join(", ")}`);
  }
  // A full ACS's limit is said once a side, and a box that cannot change
  // looks so: faded beside the boxes that can.
  const limits = await page.$$eval("#local :is(td, p)", (all) => all.filter((e) => e.offsetParent !== null
    && e.textContent.includes("at most")).map((e) => e.textContent));
  check(limits.length === 1 && limits[0].includes("4 modes at most"), `the ACS's limit said once: ${JSON.stringify(limits)}`);
  const faded = await page.$$eval("#local input[type=checkbox]", (boxes) => boxes.map((b) =>
    [b.disabled, Number(getComputedStyle(b).opacity)]));
  check(faded.every(([disabled, opacity]) => (disabled ? opacity < 0.6 : opacity === 1)) && faded.some(([d]) => d),
    `disabled boxes are faded: ${JSON.stringify(faded)}`);

  // The verdict stays in view while every control is used, wide and narrow.
  for (const width of [1280, 390]) {
    await page.setViewportSize({ width, height: 800 });
    await decide(page, "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n");
    for (const selector of allControls) {
      if (!(await usable(page, selector))) continue;
      await page.locator(selector).scrollIntoViewIfNeeded();
      const place = () => page.evaluate((s) => [document.querySelector(s).getBoundingClientRect().top,
        document.querySelector("#local-explicit").checked, document.querySelector("#distant-explicit").checked], selector);
      const [top, ...forms] = await place();
      await useControl(page, selector);
      const box = await page.evaluate(() => {
        const r = document.querySelector("#headline").getBoundingClientRect();
        return [r.top, r.bottom, innerHeight];
      });
      check(box[0] >= 0 && box[1] <= box[2], `at ${width} px the headline is in view after ${selector}: ${box}`);
      // The control stays where it was, unless the side above it changed its form along.
      const [after, ...formsAfter] = await place();
      const followed = selector.startsWith("#distant") && forms[0] !== formsAfter[0];
      check(followed || Math.abs(after - top) < 1, `at ${width} px ${selector} moved from ${top} to ${after}`);
    }
  }
  await page.setViewportSize({ width: 1280, height: 900 });

  // What tfo --batch says of the line shows beside the verdict; ignored words are marked.
  const batchSays = (line) => spawnSync(program, ["--batch"], { input: `${line}\n`, encoding: "utf8" }).stderr
    .trim().split("\n").filter((m) => m !== "").map((m) => m.replace(/^<stdin>:1: /, "")
      .replace(/^<stdin>:1:(\d+): /, "from column $1: "));
  for (const line of ["OFR_AMR-WB 0 OHR_AMR-WB 1.5", `FR_AMR 12 HR_AMR 10 ${"z".repeat(300)}`,
    `FR_AMR 16 FR_AMR 1 ${"y".repeat(300)}`]) {
    await decide(page, line);
    const shown = await page.$$eval("#messages li", (items) => items.map((i) => i.textContent));
    check(JSON.stringify(shown) === JSON.stringify(batchSays(line)), `messages of ${line.slice(0, 40)}: ${shown.join(" | ")}`);
  }
  await decide(page, "OFR_AMR-WB 0 OHR_AMR-WB 1.5");
  check(await page.textContent("#line-marks mark.ignored") === ".5", "the ignored word is marked in the box");
  for (const [line, word] of [["FR_AMR 16 HR_AMR 10", "16"], ["FR_AMR 12 HR_AMRX 10", "HR_AMRX"],
    ["FR_AMR x--x-x-x xxxxxxxx 4 q HR_AMR ---x-x-x --xxxxxx 3 n", "q"]]) {
    await decide(page, line);
    check(await page.textContent("#line-marks mark.refused") === word && await page.textContent("#line-marks") === line,
      `the refused word of ${line} is marked in the box: ${await page.textContent("#line-marks")}`);
  }
  await decide(page, "FR_AMR 12 HR_AMR 10 # a label");
  check(await page.$$eval("#line-marks mark", (marks) => marks.length) === 0, "a label is not marked");
  check(await page.textContent("#kind-words") === "Immediate TFO" || await page.isVisible("#decided"), "and the pair decided");

  // The result table: grouped Local | Computed | Distant, MACS and OM in the
  // groups' headers, the columns in the console's order; each cell the
  // console's x or -, filled where the set holds the mode.
  const tableLine = "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n";
  await decide(page, tableLine);
  const groups = await page.$$eval("#result thead tr:first-child th", (th) => th.map((h) => h.textContent.replace(/\s+/g, " ").trim()));
  check(groups.join(",") === "Mode,Local MACS 4 · OM yes,Computed,Distant MACS 3 · OM no", groups.join(","));
  const heads = await page.$$eval("#result thead tr:last-child th", (th) => th.map((h) => h.textContent));
  const printedHeads = consoleAnswer(tableLine).output.split("\n").find((l) => l.startsWith("\tSCS")).trim().split("\t");
  check(heads.join(",") === printedHeads.join(","), `the table's columns as the console's: ${heads.join(",")}`);
  const shownRows = await page.$$eval("#result tbody tr", (rows) => rows.map((r) => [...r.children].map((c) =>
    (c.tagName === "TD" ? `${c.textContent}${c.classList.contains(c.textContent === "x" ? "on" : "off") ? "" : "?"}`
      : c.textContent))));
  const printed = consoleAnswer(tableLine).output.split("\n").filter((l) => /^ ?\d+\.\d+\t/.test(l))
    .map((l) => l.trim().split("\t"));
  check(JSON.stringify(shownRows) === JSON.stringify(printed), `the table's cells: ${JSON.stringify(shownRows)}`);
  check(await page.$$eval("#result tbody td.computed", (cells) => cells.length) === 3 * printed.length,
    "the computed sets tinted");
  // A trace step that computes a set lights that set's column in the table.
  await page.click("#why summary");
  for (const [set, column] of [["iACS", 3], ["oACS", 4], ["cSCS", 5]]) {
    await page.focus(`#trace li[data-set="${set}"]:not(:has(+ li[data-set="${set}"]))`);
    const lit = await page.$$eval("#result tbody .lit", (cells) => cells.map((c) => c.textContent));
    const head = await page.$$eval("#result thead .lit", (cells) => cells.map((c) => c.textContent));
    check(JSON.stringify(lit) === JSON.stringify(printed.map((row) => row[column])) && head.join() === set,
      `${set}'s step lights its column: ${lit.join("")} ${head}`);
  }
  await page.focus("#line");
  check(await page.$$eval("#result .lit", (cells) => cells.length) === 0, "and the light goes with the focus");
  await page.click("#why summary");

  // Names a screen reader can use: a cell as its mode in or not in its set,
  // each region named once, the banner's region not its headline again,
  // options that say their modes, group names as sentences.
  await decide(page, "FR_AMR 12 HR_AMR 10");
  const cellNames = await page.$$eval("#result tbody td", (cells) => cells.map((c) => c.getAttribute("aria-label")));
  const cellTexts = await page.$$eval("#result tbody td", (cells) => cells.map((c) => c.textContent));
  const printedCells = consoleAnswer("FR_AMR 12 HR_AMR 10").output.split("\n").filter((l) => /^ ?\d+\.\d+\t/.test(l))
    .flatMap((l) => { const [mode, ...marks] = l.trim().split("\t"); return marks.map((m, i) => [mode, m, printedHeads[i]]); });
  const groupOf = (i) => (i < 2 ? "local " : i > 4 ? "distant " : "");
  check(cellNames.every((name, i) => name === `${printedCells[i][0]} ${printedCells[i][1] === "x" ? "in" : "not in"} `
    + `the ${groupOf(i % 7)}${printedCells[i][2]}` && cellTexts[i] === printedCells[i][1]),
  `the cells read as their modes: ${cellNames.slice(0, 8).join(" | ")}`);
  const tree = await page.locator("#configurator").ariaSnapshot();
  check((tree.match(/(region|table|group) "Result table"/g) ?? []).length === 1,
    `the result table named once:\n${tree.slice(0, 600)}`);
  check(await page.getByRole("region", { name: "Verdict" }).count() === 1
    && !/region "Immediate TFO"/.test(tree), "the banner's region is named Verdict");
  check(await page.getByRole("radiogroup", { name: "How the local side is given" }).count() === 1
    && await page.getByRole("checkbox", { name: "10.2 in the local ACS", includeHidden: true }).count() === 1,
  "the sides' groups and boxes are named in words");
  check(await page.getByRole("option", { name: "12 — 10.2 6.70 5.90 4.75" }).count() === 1,
    "a number's option says its modes");
  // The number shows what the line says, even one the type's list leaves out.
  await decide(page, "GSM_EFR 1 GSM_FR -1");
  check(await page.inputValue("#distant-number") === "-1", `GSM -1 shows as ${await page.inputValue("#distant-number")}`);

  // A line of two million characters, in the box and in the address, then a
  // short one: each decided as the console decides its first piece.
  const huge = `FR_AMR 12 HR_AMR 10 ${"x".repeat(2000000 - 20)}`;
  await page.fill("#line", huge);
  await page.press("#line", "Enter");
  check(await page.textContent("#output") === consoleAnswer(huge).output, "a two-million-character line");
  check((await page.textContent("#messages")).includes("more messages"), "its many further pieces are counted");
  await decide(page, "FR_AMR 16 FR_AMR 1");
  check((await page.textContent("#kind-words")).startsWith("Refused"), "then a short line is decided afresh");
  check(await page.isHidden("#decided"), "with no verdict of the line before");
  await decide(page, "FR_AMR 1 FR_AMR 10");
  check(await page.textContent("#output") === consoleAnswer("FR_AMR 1 FR_AMR 10").output, "and the next");
  const hugeAddress = page.waitForEvent("pageerror", { timeout: 3000 }).catch(() => null);
  await page.goto(`${url}?line=${encodeURIComponent(huge)}`);
  await page.waitForFunction(() => window.tfoReady === true);
  check(await page.textContent("#output") === consoleAnswer(huge).output, "a two-million-character address");
  await decide(page, "FR_AMR 11 FR_AMR 13");
  check(await page.textContent("#output") === consoleAnswer("FR_AMR 11 FR_AMR 13").output, "then a short line");
  check(await hugeAddress === null, "without an error in the page");

  // A module that fails is shown as failing and started afresh; no verdict
  // is shown for a line it did not decide. The page keeps no globals, so the
  // fault is put in its library as it is served: one line fails once.
  const mainPage = page;
  page = await newPage(1280, { serviceWorkers: "block" });
  await page.route("**/library.js", async (route) => {
    const served = await (await route.fetch()).text();
    const faulty = served.replace("decide(bytes) {", `decide(bytes) {
    if (!Library.failedOnce && decoder.decode(bytes) === "FR_AMR 1 FR_AMR 10") {
      Library.failedOnce = true;
      throw new WebAssembly.RuntimeError("memory access out of bounds");
    }`);
    check(faulty !== served, "the library's decide is found to put a fault in");
    await route.fulfill({ body: faulty, contentType: "text/javascript" });
  });
  await open(page);
  await page.evaluate(() => {
    window.headlines = [];
    new MutationObserver(() => window.headlines.push([`${document.querySelector("#kind-words").textContent} `
      + document.querySelector("#verdict-text").textContent, document.querySelector("#decided").hidden]))
      .observe(document.querySelector("#verdict"), { childList: true, characterData: true, subtree: true });
  });
  await decide(page, "FR_AMR 1 FR_AMR 10");
  await page.waitForFunction(() => window.headlines.some(([words]) => words.startsWith("Immediate")
    || words.startsWith("TFO")));
  const headlines = await page.evaluate(() => window.headlines);
  check(headlines[0][0].startsWith("The decision failed memory access out of bounds") && headlines[0][1],
    `the failure is shown, without a verdict: ${JSON.stringify(headlines[0])}`);
  check(await page.textContent("#output") === consoleAnswer("FR_AMR 1 FR_AMR 10").output, "the line decided once it has started");
  await page.context().close();
  page = mainPage;

  // History: a control change replaces the entry, a deliberate step adds one;
  // the link can be copied.
  check(page.problems.length === 0, `no errors in the page: ${page.problems.join("; ")}`);
  await page.context().close();
  page = await newPage();
  await open(page, `?line=${encodeURIComponent("FR_AMR 12 HR_AMR 10")}`);
  const entries = () => page.evaluate(() => history.length);
  const entriesBefore = await entries();
  await page.selectOption("#local-number", "13");
  await page.selectOption("#distant-number", "9");
  check(await entries() === entriesBefore, "control changes replace the entry");
  check(new URL(page.url()).searchParams.get("line") === "FR_AMR 13    HR_AMR 9", page.url());
  await decide(page, "FR_AMR 11 FR_AMR 13");
  check(await entries() === entriesBefore + 1, "Enter adds an entry");
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  await page.click("#copy-link");
  await page.waitForFunction(() => document.querySelector("#copy-feedback").textContent !== "");
  check(await page.evaluate(() => navigator.clipboard.readText()) === page.url(), "Copy link copies the address");
  check(await page.getAttribute("#copy-feedback", "role") === "status", "its feedback is spoken");
  // The headline is spoken once settled, in words, without its letter.
  await page.fill("#line", "");
  await page.evaluate(() => {
    window.spoken = [];
    new MutationObserver(() => window.spoken.push(document.querySelector("#announce").textContent))
      .observe(document.querySelector("#announce"), { childList: true, characterData: true, subtree: true });
  });
  await page.type("#line", "FR_AMR 12 HR_AMR 1", { delay: 40 });
  await page.waitForFunction(() => window.spoken.length > 0, null, { timeout: 5000 });
  await page.waitForTimeout(1500);
  const spoken = await page.evaluate(() => window.spoken);
  check(spoken.length === 1 && spoken[0] === await page.textContent("#kind-words"),
    `spoken once settled, not at each key: ${JSON.stringify(spoken)}`);
  check(await page.getAttribute("#kind-icon svg", "aria-hidden") === "true", "the banner's shape is not spoken");
  check(page.problems.length === 0, `no errors in the page: ${page.problems.join("; ")}`);

  // The batch view prints what tfo --batch prints, messages in place.
  const lines = [];
  for (let i = 0; i < 300; ++i) {
    const pick = (list) => list[(i * 7 + list.length * 3) % list.length];
    lines.push([`FR_AMR ${i % 17} HR_AMR ${i % 11}`, `UMTS_AMR ${i % 16} UMTS_AMR_2 ${(i * 5) % 16}`,
      "bad line", `OFR_AMR-WB ${i % 6} UMTS_AMR-WB ${(i * 3) % 7} extra`, "; comment", "h",
      `FR_AMR x--x-x-x xxxxxxxx ${1 + (i % 5)} y HR_AMR ---x-x-x --xxxxxx 3 n`][i % 7] ?? pick(["GSM_FR 1 GSM_FR 1"]));
  }
  const script = `${lines.join("\n")}\n`;
  await page.click("#show-batch");
  await page.fill("#script", script);
  await runBatch(page);
  const expected = spawnSync("sh", ["-c", `"${program}" --batch 2>&1`], { input: script, encoding: "utf8" }).stdout;
  check(await page.textContent("#batch-output") === expected, "the batch view is tfo --batch, byte for byte");
  // Its verdicts and messages are marked, line by line.
  const marked = await page.$$eval("#batch-output [class^='out-']", (spans) => spans.map((m) => [m.className, m.textContent]));
  const expectedLines = expected.split(/(?<=\n)/);
  const looks = { "out-verdict": /^==> /, "out-error": /^<stdin>:\d+(:\d+)?: (ERROR|error)/,
    "out-warning": /^<stdin>:\d+(:\d+)?: warning/, "out-note": /^<stdin>:\d+(:\d+)?: note/ };
  check(marked.length === expectedLines.filter((l) => Object.values(looks).some((look) => look.test(l))).length
    && marked.every(([look, text]) => looks[look].test(text) && text.endsWith("\n")),
  `the output's verdicts and messages marked: ${marked.length} of them`);
  // The script box: its lines numbered, beside lines that do not wrap; the
  // numbers are those of the lines in sight (after the fill, the last ones).
  const numbersAt = async (lineHeights, first) => {
    await page.$eval("#script", (box, n) => { box.scrollTop = n * parseFloat(getComputedStyle(box).lineHeight); },
      lineHeights);
    return page.waitForFunction((want) => document.querySelector("#script-numbers").textContent.startsWith(want),
      `${first}\n${first + 1}\n`, { timeout: 2000 }).then(() => true, () => false);
  };
  check(await page.getAttribute("#script", "wrap") === "off" && (await page.textContent("#script-numbers"))
    .trim().endsWith(String(lines.length)), "the script's last lines numbered, in sight after the fill");
  check(await numbersAt(0, 1) && await numbersAt(100, 101),
    `the numbers follow the box as it scrolls: ${(await page.textContent("#script-numbers")).slice(0, 12)}`);
  const summary = await page.textContent("#batch-summary");
  const records = spawnSync(program, ["--format=json"], { input: script, encoding: "utf8" }).stdout
    .trim().split("\n").map((line) => JSON.parse(line));
  const count = (kind) => records.filter((r) => r.kind === kind).length;
  const refusedCount = records.filter((r) => !r.accepted).length;
  check(summary.includes(`${count("immediate")} Immediate TFO`) && summary.includes(`${refusedCount} refused`),
    `the batch summary: ${summary}`);
  check(await page.getAttribute("#batch-summary", "role") === "status", "the summary is spoken when it comes");
  const saved = page.waitForEvent("download");
  await page.click("#download-batch");
  check(await readFile(await (await saved).path(), "utf8") === expected, "the batch output downloads");
  // Line by line: each filter shows the lines of its kind, with what the console says of them.
  await page.click("#batch-lines-view summary");
  await page.selectOption("#batch-filter", "refused");
  const refusedRows = await page.$$eval("#batch-lines tbody tr", (rows) => rows.map((r) =>
    [...r.querySelectorAll("td")].map((td) => td.textContent)));
  check(refusedRows.length === Math.min(100, refusedCount), `refused lines listed: ${refusedRows.length}`);
  const refusedRecords = records.filter((r) => !r.accepted);
  check(refusedRows.every((row, i) => Number(row[0]) === refusedRecords[i].line
    && row[1] === refusedRecords[i].input && row[3].startsWith(refusedRecords[i].message.replaceAll("\u0007", "").trim())),
  `the refused lines, their numbers and messages: ${JSON.stringify(refusedRows[0])}`);
  check(refusedRows.every((row, i) => !refusedRecords[i].note || row[3].includes(refusedRecords[i].note))
    && refusedRecords.some((r) => r.note) && refusedRows.every((row) => !/[.;]\s*[.;]/.test(row[3])),
  `the refusals' notes in sentences: ${JSON.stringify(refusedRows.find((row, i) => refusedRecords[i].note))}`);
  await page.selectOption("#batch-filter", "other");
  const otherKinds = new Set(await page.$$eval("#batch-lines tbody tr td:nth-child(3)", (cells) =>
    cells.map((c) => c.textContent.trim())));
  check(otherKinds.size > 0 && [...otherKinds].every((words) => ["Comment or blank", "Exit command", "Help command"]
    .includes(words)), `comments and commands in words: ${[...otherKinds]}`);
  const chips = await page.$$eval("#batch-chips .chip", (all) => all.map((c) => [c.tagName, c.textContent]));
  check(chips.every(([tag, text]) => (tag === "BUTTON") === !text.startsWith("0 ")) && chips.length === 6,
    `only chips of some lines are buttons: ${JSON.stringify(chips)}`);
  await page.selectOption("#batch-filter", "modification");
  const shownLines = await page.$$eval("#batch-lines tbody tr td:nth-child(2)", (cells) => cells.map((c) => c.textContent));
  check(JSON.stringify(shownLines) === JSON.stringify(records.filter((r) => r.kind === "modification")
    .slice(0, 100).map((r) => r.input)), "the lines of a kind");
  await page.selectOption("#batch-filter", "all");
  check(await page.textContent("#batch-page") === `Matches 1–100 of ${lines.length.toLocaleString("en")}.`,
    await page.textContent("#batch-page"));
  await page.click("#batch-next");
  check(await page.textContent("#batch-lines tbody tr:first-child td:first-child") === "101"
    && (await page.textContent("#batch-page")).startsWith("Matches 101–200 of "), "the next lines");
  // The summary's counts are chips that show their lines.
  await page.click("#batch-chips button.refused");
  check(await page.inputValue("#batch-filter") === "refused"
    && (await page.textContent("#batch-page")).endsWith(`of ${refusedCount.toLocaleString("en")}.`),
  "a chip shows the lines of its kind");
  await accessible(page, "the batch view, line by line");
  await page.screenshot({ path: join(screenshots, "batch-1280.png"), fullPage: true });
  // The output's verdicts and messages carry their script lines' numbers
  // (beside the text, not in it) and open those lines.
  const numbered = await page.$$eval("#batch-output [data-line]", (spans) => spans.map((m) =>
    [m.className, Number(m.dataset.line), m.textContent]));
  const pairLines = records.filter((r) => r.accepted).map((r) => r.line);
  const verdictLines = numbered.filter(([look]) => look === "out-verdict").map(([, n]) => n);
  check(JSON.stringify(verdictLines) === JSON.stringify(pairLines), `each verdict's line: ${verdictLines.slice(0, 9)}`);
  const messageLines = numbered.filter(([look]) => look !== "out-verdict");
  check(messageLines.length > 0 && messageLines.every(([, n, text]) => text.startsWith(`<stdin>:${n}:`)),
    `each message's line: ${JSON.stringify(messageLines.slice(0, 2))}`);
  const refusedRecord = records.find((r) => !r.accepted);
  await page.click(`#batch-output .out-error[data-line="${refusedRecord.line}"]`);
  check(await page.isVisible("#configurator") && await page.inputValue("#line") === refusedRecord.input,
    `a message opens its line: ${await page.inputValue("#line")}`);
  await page.click("#show-batch");
  await page.click(`#batch-output .out-verdict[data-line="${pairLines[3]}"]`);
  check(await page.inputValue("#line") === records.find((r) => r.line === pairLines[3]).input, "a verdict opens its line");
  await page.click("#show-batch");

  // A line opens in the configurator, and Back returns to the batch.
  await page.selectOption("#batch-filter", "mismatch");
  const firstMismatch = records.find((r) => r.kind === "mismatch");
  await page.click("#batch-lines tbody tr:first-child button");
  check(await page.isVisible("#configurator") && await page.inputValue("#line") === firstMismatch.input,
    "a line of the batch opens in the configurator");
  check(await page.textContent("#output") === consoleAnswer(firstMismatch.input).output, "with its verdict");
  await page.click("#show-batch");
  // An edit marks the output as stale until the script runs again.
  check(await page.isHidden("#batch-stale"), "a fresh output is not marked stale");
  await page.type("#script", "FR_AMR 1 FR_AMR 1\n");
  check(await page.isVisible("#batch-stale"), "an edit marks the output stale");
  await runBatch(page);
  check(await page.isHidden("#batch-stale"), "running again clears the mark");
  check(page.problems.length === 0, `no errors in the page: ${page.problems.join("; ")}`);
  await page.context().close();

  // The per-line table over every verdict and refusal a line can get (tfo
  // --vectors reaches each, as tfo --coverage counts them), beside a comment,
  // a blank line, the commands and ignored words: each row of a record is
  // that record of tfo --format=json, field by field, and the kinds in words.
  page = await newPage();
  await open(page, "?view=batch");
  const vectors = execFileSync(program, ["--vectors"], { encoding: "utf8" });
  const coverage = spawnSync(program, ["--coverage"], { input: vectors, encoding: "utf8" }).stdout;
  const reached = (group) => [...coverage.matchAll(new RegExp(`^(?:reached|missed) ${group}:(\\S+)`, "gm"))]
    .map((found) => found[1]).sort();
  check(/ 0 missed/.test(coverage.split("\n")[0]) && reached("verdict").length > 0 && reached("refusal").length > 0,
    `the vectors reach every verdict and refusal: ${coverage.split("\n")[0]}`);
  const everyLine = `${vectors}; a comment\n\nh\nFR_AMR 12 HR_AMR 10 spare\ne\n`;
  await page.fill("#script", everyLine);
  await runBatch(page);
  await page.click("#batch-lines-view summary");
  const tableRows = await page.$$eval("#batch-lines tbody tr", (rows) => rows.map((row) => ({
    kind: row.className, line: Number(row.cells[0].textContent), input: row.cells[1].textContent,
    words: row.cells[2].textContent.trim(), says: row.cells[3].textContent,
    fields: Object.fromEntries([...row.cells[3].querySelectorAll("[data-field]")]
      .map((piece) => [piece.dataset.field, piece.textContent])) })));
  const lineRecords = spawnSync(program, ["--format=json"], { input: everyLine, encoding: "utf8" }).stdout
    .trim().split("\n").map((record) => JSON.parse(record));
  const sortedSet = (values) => [...new Set(values)].sort();
  check(JSON.stringify(sortedSet(lineRecords.filter((r) => r.accepted).map((r) => r.verdict))) === JSON.stringify(reached("verdict"))
    && JSON.stringify(sortedSet(lineRecords.filter((r) => !r.accepted).map((r) => r.refusal))) === JSON.stringify(reached("refusal")),
  "the script's records hold every verdict and refusal");
  const kindWords = { immediate: "Immediate TFO", modification: "TFO after optimisation or modification",
    mismatch: "Codec mismatch resolution first", not_possible: "TFO not possible", refused: "Refused" };
  const rowOfLine = new Map(tableRows.map((row) => [row.line, row]));
  for (const record of lineRecords) {
    const row = rowOfLine.get(record.line);
    const fields = record.accepted ? { verdict_line: record.verdict_line }
      : { message: record.message.trimEnd(), ...(record.note === null ? {} : { note: record.note }) };
    check(row && row.input === record.input && row.kind === record.kind && row.words === kindWords[record.kind]
      && JSON.stringify(row.fields) === JSON.stringify(fields),
    `line ${record.line}'s row is its record: ${JSON.stringify(row)} against ${JSON.stringify(fields)}`);
  }
  const others = tableRows.filter((row) => !lineRecords.some((r) => r.line === row.line));
  check(JSON.stringify(others.map((row) => [row.kind, row.words, row.says])) === JSON.stringify([
    ["comment", "Comment or blank", ""], ["comment", "Comment or blank", ""], ["help", "Help command", ""],
    ["exit", "Exit command", ""]]), `the lines that are no pair, in words: ${JSON.stringify(others)}`);
  check(rowOfLine.get(lineRecords.at(-1).line).says.endsWith(". Words after the pair are ignored."),
    "a pair's ignored words said after its verdict");
  await accessible(page, "the per-line table of every verdict");
  await page.screenshot({ path: join(screenshots, "batch-every-verdict.png"), fullPage: true });
  check(page.problems.length === 0, `no errors in the page: ${page.problems.join("; ")}`);
  await page.context().close();

  // Scripts as files are read as bytes: a hostile script (NULs, CRs, invalid
  // UTF-8, 300-byte lines, long blank runs) gives what tfo --batch gives.
  page = await newPage();
  await open(page, "?view=batch");
  const hostile = join(scratch, "hostile.txt");
  await writeFile(hostile, hostileScript(1000));
  let download;
  check(Buffer.compare(await batchDownloadOf(page, hostile), batchOf(hostile)) === 0,
    "the hostile script's output is tfo --batch's, byte for byte");
  const hostileRecords = spawnSync("sh", ["-c", `"${program}" --format=json <"${hostile}"`], { encoding: "utf8",
    maxBuffer: 1 << 28 }).stdout.trim().split("\n").map((line) => JSON.parse(line));
  check((await page.textContent("#batch-summary")).includes(`${hostileRecords.filter((r) => !r.accepted).length} refused`),
    `the hostile script's summary: ${await page.textContent("#batch-summary")}`);

  // A long script runs in parts side by side, each guessing what the lines
  // before it leave to it and run again where it guessed wrong: a semicolon
  // in a word (no comment, so no line is copied out) and an "e" past the
  // middle; then comments with lines after them that continue them, where a
  // part cannot start after a plain line. Each gives tfo --batch's output.
  const blanks = " ".repeat(100);
  const partsCases = [
    ["semicolon.txt", Buffer.from(`no;comment\n${Array.from({ length: 85000 }, (_, i) => (i === 60000 ? "e"
      : i % 100 === 0 ? "FR_AMR 12 HR_AMR 10" : i % 100 === 50 ? "FR_AMR 16 FR_AMR 1" : blanks)).join("\n")}\n`)],
    ["comments.txt", Buffer.from(`${Array.from({ length: 85000 }, (_, i) => (i % 1000 === 0 ? "FR_AMR 12 HR_AMR 10"
      : i % 2 ? `; c${blanks}` : `\0x${blanks}`)).join("\n")}\n`, "latin1")],
  ];
  for (const [name, bytes] of partsCases) {
    const file = join(scratch, name);
    await writeFile(file, bytes);
    const output = await batchDownloadOf(page, file);
    const { parts, again } = await page.evaluate(() => window.tfoBatchParts);
    check(Buffer.compare(output, batchOf(file)) === 0,
      `${name} in ${parts} parts (${again} run again) gives what tfo --batch gives`);
    check(parts === 1 || again > 0, `${name}: a part that guessed wrong runs again`);
  }

  // A long line is read in pieces of 254 bytes, each decided as tfo --batch
  // decides it: 260 blanks before a pair (the pair at column 255), and a
  // pair before 300 letters (a refused piece at 255). The per-line view
  // shows the pieces, and a verdict or message opens the piece it is of.
  const piecesFile = join(scratch, "long lines.txt");
  await writeFile(piecesFile, `${" ".repeat(260)}FR_AMR 12 HR_AMR 10\nFR_AMR 12 HR_AMR 10 ${"y".repeat(300)}\n`);
  check(Buffer.compare(await batchDownloadOf(page, piecesFile), batchOf(piecesFile)) === 0,
    "long lines give what tfo --batch gives");
  await page.click("#batch-lines-view summary");
  await page.selectOption("#batch-filter", "all");
  const pieceRows = await page.$$eval("#batch-lines tbody tr", (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
  check(pieceRows.length === 4 && pieceRows[1][0] === "1" && pieceRows[1][2].includes("Immediate")
    && pieceRows[1][3].includes("Read from column 255") && pieceRows[3][0] === "2" && pieceRows[3][2].includes("Refused")
    && pieceRows[3][3].includes("Read from column 255"), `the pieces line by line: ${JSON.stringify(pieceRows)}`);
  await page.click("#batch-output .out-verdict >> nth=0");
  check(await page.inputValue("#line") === `      FR_AMR 12 HR_AMR 10`
    && (await page.textContent("#kind-words")).startsWith("Immediate"),
  `a verdict opens the piece decided at column 255: "${await page.inputValue("#line")}"`);
  await page.click("#show-batch");
  await page.click("#batch-output .out-error");
  check(await page.inputValue("#line") === "y".repeat(66) && await page.textContent("#kind-words") === "Refused",
    `a message at column 255 opens that piece: "${await page.inputValue("#line")}"`);
  await page.click("#show-batch");
  await page.screenshot({ path: join(screenshots, "batch-long-lines-1280.png"), fullPage: true });

  // The benchmark script: a million lines, 33 MB in and 218 MB out, with
  // progress, the page's thread never held up for long, and the download
  // byte for byte tfo --batch's. Then a run cancelled part way.
  const big = join(scratch, "big.txt");
  execFileSync("sh", ["-c", `awk -v lines=1000000 -f "${resolve(here, "../../bench/make_script.awk")}" >"${big}"`]);
  const bigExpected = batchOf(big);
  await page.evaluate(() => {
    window.longestTask = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
    }).observe({ type: "longtask", buffered: false });
    // Laying out and painting what the run shows is not a task of its own
    // script: the gaps between frames show it.
    window.longestFrame = 0;
    let last = performance.now();
    window.frameWatch = (now) => {
      window.longestFrame = Math.max(window.longestFrame, now - last);
      last = now;
      requestAnimationFrame(window.frameWatch);
    };
    requestAnimationFrame(window.frameWatch);
  });
  // The run's times by the page's own clock, from the file's choice: to the
  // answer (the summary, counts and output shown) and to the download.
  await page.evaluate(() => {
    window.progressSeen = [];
    const bar = document.querySelector("#batch-progress");
    window.progressPoll = setInterval(() => { if (!bar.hidden) window.progressSeen.push(bar.value); }, 5);
    window.batchTimes = {};
    document.querySelector("#script-file").addEventListener("change", (event) => {
      window.batchTimes.chosen = event.timeStamp;
    }, { once: true });
    let done = null;
    Object.defineProperty(window, "tfoBatchDone", { configurable: true, get: () => done, set: (how) => {
      done = how;
      if (how === "done") window.batchTimes.answered ??= performance.now();
    } });
    const button = document.querySelector("#download-batch");
    new MutationObserver(() => {
      if (!button.disabled && window.batchTimes.answered) window.batchTimes.kept ??= performance.now();
    }).observe(button, { attributes: true, attributeFilter: ["disabled"] });
  });
  await page.setInputFiles("#script-file", big);
  await waitForBatch(page, 300000);
  await page.waitForSelector("#download-batch:enabled");
  const seen = await page.evaluate(() => { clearInterval(window.progressPoll); return window.progressSeen; });
  check(seen.some((value) => value > 0 && value < 1), `progress shows while it runs: ${seen.length} looks`);
  const times = await page.evaluate(() => window.batchTimes);
  const [seconds, kept] = [times.answered, times.kept].map((at) => (at - times.chosen) / 1000);
  const native = Math.min(timedBatchOf(big), timedBatchOf(big));
  const { parts } = await page.evaluate(() => window.tfoBatchParts);
  console.log(`a million lines through the batch view, in ${parts} parts side by side: the answer in `
    + `${seconds.toFixed(2)} s (${Math.round(1e6 / seconds).toLocaleString("en")} lines a second), the download `
    + `ready in ${kept.toFixed(2)} s; tfo --batch in this run: ${native.toFixed(2)} s (the page takes `
    + `${(seconds / native).toFixed(1)} times it to the answer, ${(kept / native).toFixed(1)} to the download)`);
  // Two frames for the page to show the end of the run.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const longest = await page.evaluate(() => window.longestTask);
  check(longest < 200, `the longest task on the page's thread: ${longest} ms`);
  const longestFrame = await page.evaluate(() => { window.frameWatch = () => {}; return Math.round(window.longestFrame); });
  check(longestFrame < 200, `the longest time between two frames: ${longestFrame} ms`);
  // The output goes to blobs, which the browser takes out of the page's
  // memory as it can: then the page holds the script, two numbers a line and
  // what it shows, bounded by the input, not by the output (six times it).
  const scriptSize = (await readFile(big)).length;
  const settled = await page.waitForFunction((limit) => {
    gc();
    return performance.memory.usedJSHeapSize < limit;
  }, 2 * scriptSize, { timeout: 30000, polling: 500 }).then(() => true).catch(() => false);
  const heap = await page.evaluate(() => { gc(); return performance.memory.usedJSHeapSize; });
  check(settled, `the page's heap after a million lines: ${heap} bytes against a script of ${scriptSize}`);
  console.log(`the page's heap after a million lines: ${(heap / 1e6).toFixed(1)} MB; longest task ${longest} ms, `
    + `longest time between frames ${longestFrame} ms`);
  download = page.waitForEvent("download");
  await page.click("#download-batch");
  const bigOutput = await readFile(await (await download).path());
  check(bigOutput.length === bigExpected.length && Buffer.compare(bigOutput, bigExpected) === 0,
    `a million lines: ${bigOutput.length} bytes against tfo --batch's ${bigExpected.length}`);
  check((await page.textContent("#batch-shown")).includes(bigExpected.length.toLocaleString("en")),
    "the view says how much of the output it shows");
  const bigSummary = await page.textContent("#batch-summary");
  const bigChips = await page.$$eval("#batch-chips .chip", (all) => all.map((c) => c.textContent.split(" ")[0]));
  check(/\d,\d{3}/.test(bigSummary) && !/\d{4}/.test(bigSummary) && bigChips.every((n) => bigSummary.includes(n)),
    `the summary's counts as the chips': ${bigSummary} | ${bigChips}`);
  // The parts' counts joined are tfo --summary's: each kind, the refused
  // lines and those with words ignored.
  const summed = execFileSync("sh", ["-c", '"$0" --batch --summary "$1" 2>&1 >/dev/null | tail -n 1', program, big],
    { encoding: "utf8" }).match(/(\d+) immediate, (\d+) modification, (\d+) mismatch, (\d+) not_possible, (\d+) refused,.* (\d+) ignored/)
    .slice(1).join(" ");
  check(bigChips.map((n) => n.replaceAll(",", "")).join(" ") === summed,
    `the chips' counts are tfo --summary's: ${bigChips} | ${summed}`);
  // Both clicks in one task of the page, so that a run as quick as this one
  // cannot end between them.
  await page.evaluate(() => {
    document.getElementById("run-batch").click();
    document.getElementById("cancel-batch").click();
  });
  check((await page.textContent("#batch-summary")).startsWith("Cancelled after"), "a run can be cancelled");
  check(await page.isDisabled("#download-batch") && await page.isEnabled("#run-batch"), "and run again");
  check(page.problems.length === 0, `no errors in the page: ${page.problems.join("; ")}`);
  await page.context().close();

  // A phone: nothing scrolls sideways, targets are large enough, axe finds nothing.
  page = await newPage(390);
  await open(page, `?line=${encodeURIComponent(examples[2].line)}`);
  await page.click("#why summary");
  await page.click("#console-text summary");
  for (const [view, state] of [["configurator", "configurator"], ["matrix", "matrix"], ["batch", "batch"]]) {
    await page.click(`#show-${view}`);
    if (view === "batch") {
      await page.fill("#script", script);
      await runBatch(page);
      await page.click("#batch-lines-view summary");
    }
    if (view === "matrix") {
      await page.selectOption("#matrix-local", "FR_AMR");
      await page.selectOption("#matrix-distant", "HR_AMR");
    }
    await noSidewaysScroll(page, `390 px, ${state}`);
    await targetsLargeEnough(page, `390 px, ${state}`);
    await accessible(page, `390 px, ${state}`);
    await page.screenshot({ path: join(screenshots, `${state}-390.png`), fullPage: true });
  }
  await page.click("#show-configurator");
  await page.fill("#line", "FR_AMR 16 FR_AMR 1");
  await page.press("#line", "Enter");
  check(await page.evaluate(() => document.querySelector("#headline").getBoundingClientRect().bottom < innerHeight),
    "at 390 px a refusal shows without scrolling");
  await accessible(page, "390 px, a refused line");
  await noSidewaysScroll(page, "390 px, a refused line");
  await page.screenshot({ path: join(screenshots, "refused-390.png"), fullPage: true });
  await page.fill("#line", "UMTS_AMR x------- xxxxxxxx 8 n UMTS_AMR_2 xx------ xxxxxxxx 8 n");
  await page.press("#line", "Enter");
  check(await page.$$eval("#suggestion-list li", (items) => items.length) === 5, "390 px: five suggestions");
  await noSidewaysScroll(page, "390 px, suggestions");
  await targetsLargeEnough(page, "390 px, suggestions");
  await accessible(page, "390 px, suggestions");
  await page.screenshot({ path: join(screenshots, "suggestions-390.png"), fullPage: true });
  await page.setViewportSize({ width: 360, height: 800 });
  await noSidewaysScroll(page, "360 px");
  await page.screenshot({ path: join(screenshots, "configurator-360.png"), fullPage: true });
  await page.context().close();

  // Four faults that were: (a) a batch line holding a CR opens as the line the
  // box can hold, the verdict of that line; (b) a file's byte order mark is
  // said and passed over as tfo --batch does; (c) browsing the types by
  // keyboard keeps the sets chosen; (d) an empty box refuses nothing.
  page = await newPage();
  await open(page, "?view=batch");
  const crFile = join(scratch, "cr.txt");
  await writeFile(crFile, Buffer.from("FR_AMR\r12 HR_AMR 10\n"));
  await page.setInputFiles("#script-file", crFile);
  await waitForBatch(page);
  await page.click("#batch-lines-view summary");
  await page.click("#batch-lines tbody tr:first-child button");
  check(await page.inputValue("#line") === "FR_AMR 12 HR_AMR 10" && await page.isVisible("#line-held"),
    "(a) a CR opens as the blank the console reads, and is said");
  check(await page.textContent("#output") === consoleAnswer("FR_AMR\r12 HR_AMR 10").output,
    "(a) with the verdict tfo gives the line");
  await page.press("#line", "Enter");
  check(await page.textContent("#output") === consoleAnswer("FR_AMR 12 HR_AMR 10").output
    && (await page.textContent("#kind-words")).startsWith("Immediate"), "(a) and Enter on the box gives the same");
  await open(page, "?view=batch");
  const bomFile = join(scratch, "bom.txt");
  await writeFile(bomFile, Buffer.from("\xef\xbb\xbfFR_AMR 12 HR_AMR 10\n", "latin1"));
  check(Buffer.compare(await batchDownloadOf(page, bomFile), batchOf(bomFile)) === 0,
    "(b) a file with a byte order mark gives what tfo --batch gives");
  // A chosen file's messages are named after it, as tfo --batch FILE names
  // them: a byte order mark, CR LF line ends, a refusal, ignored words.
  const named = join(scratch, "shared script.txt");
  await writeFile(named, Buffer.from("\xef\xbb\xbfFR_AMR 12 HR_AMR 10\r\nFR_AMR 16 FR_AMR 1\r\n"
    + "HR_AMR 3 FR_AMR 12 extra words\r\n; a comment\r\nOFR_AMR-WB 0 OHR_AMR-WB 1.5\r\n", "latin1"));
  const namedOutput = await batchDownloadOf(page, named);
  check(Buffer.compare(namedOutput, batchOf(named)) === 0 && namedOutput.includes("shared script.txt:2: "),
    `a named file's output is tfo --batch FILE's: ${namedOutput.toString().slice(0, 300)}`);
  check(await page.$$eval("#batch-output .out-error, #batch-output .out-warning", (m) => m.length) >= 2,
    "its messages are marked, named as they are");
  // A name that holds control characters: its messages name it with each
  // as '?', as tfo --batch FILE does, and are marked and open their lines
  // as any name's; the page shows the name with each as its picture.
  const controlled = join(scratch, "\u001b[31mred\u0001 script.txt");
  await writeFile(controlled, Buffer.from("FR_AMR 16 FR_AMR 1\nHR_AMR 3 FR_AMR 12 extra words\n"));
  check(Buffer.compare(await batchDownloadOf(page, controlled), batchOf(controlled)) === 0,
    "a name with control characters gives tfo --batch FILE's output");
  const controlledMessages = await page.$$eval("#batch-output [class^='out-']:not(.out-verdict)",
    (spans) => spans.map((m) => [m.className, m.dataset.line, m.textContent]));
  check(controlledMessages.map(([look]) => look).join() === "out-error,out-note,out-warning"
    && controlledMessages.every(([, n, text]) => n !== undefined && text.startsWith(`?[31mred? script.txt:${n}: `)),
  `its messages are marked and carry their lines: ${JSON.stringify(controlledMessages)}`);
  check((await page.textContent("#script-source")).startsWith("Runs \u241b[31mred\u2401 script.txt, "),
    `its name is shown with its control characters' pictures: ${await page.textContent("#script-source")}`);
  await page.click("#batch-output .out-warning");
  check(await page.inputValue("#line") === "HR_AMR 3 FR_AMR 12 extra words",
    `its warning opens its line: "${await page.inputValue("#line")}"`);
  await page.click("#show-batch");
  await page.fill("#script", "FR_AMR 16 FR_AMR 1\n");
  await runBatch(page);
  download = page.waitForEvent("download");
  await page.click("#download-batch");
  check((await readFile(await (await download).path())).toString().startsWith("<stdin>:1: "),
    "a pasted script's messages are standard input's");
  await page.evaluate(() => { window.tfoBatchDone = null; });
  await page.setInputFiles("#script-file", bomFile);
  await waitForBatch(page);
  await page.click("#batch-lines-view summary");
  const bomRow = await page.$$eval("#batch-lines tbody tr:first-child td", (tds) => tds.map((td) => td.textContent));
  check(bomRow[0] === "1" && bomRow[1].startsWith("[BOM]") && bomRow[2].includes("Immediate") && bomRow[3].includes("byte order mark"),
    `(b) its first row shows the mark, the verdict and that the mark is passed over: ${bomRow.join(" | ")}`);
  await page.click("#batch-lines tbody tr:first-child button");
  check(await page.inputValue("#line") === "FR_AMR 12 HR_AMR 10"
    && (await page.textContent("#kind-words")).startsWith("Immediate"), "(b) Open gives the line without the mark");
  const explicitLine = "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n";
  await decide(page, explicitLine);
  await page.focus("#local-type");
  await page.keyboard.press("ArrowDown");
  check((await page.inputValue("#line")).startsWith("HR_AMR ---x-x-x --xxxxxx"), "(c) the next type shows the sets it can hold");
  await page.keyboard.press("ArrowUp");
  check((await page.inputValue("#line")).replace(/\s+/g, " ") === explicitLine,
    `(c) the type again shows the sets chosen: ${await page.inputValue("#line")}`);
  await decide(page, "");
  check(await page.textContent("#kind-words") === "Type a pair, such as FR_AMR 12 HR_AMR 10."
    && await page.textContent("#kind-icon") === "" && await page.isHidden("#controls-note")
    && (await page.getAttribute("#verdict", "class")).includes("neutral"),
  "(d) an empty box is a neutral state, not a refusal");
  check(page.problems.length === 0, `no errors with the four faults: ${page.problems.join("; ")}`);
  // Escape closes the detail it is in, and stops a running batch.
  await decide(page, explicitLine);
  await page.click("#why summary");
  check(await page.$eval("#why", (d) => d.open), "the trace opens");
  await page.keyboard.press("Escape");
  check(await page.$eval("#why", (d) => !d.open) && await page.evaluate(() => document.activeElement.closest("#why") !== null),
    "Escape closes it, the focus on its summary");
  await open(page, "?view=batch");
  const longFile = join(scratch, "long.txt");
  await writeFile(longFile, "FR_AMR 12 HR_AMR 10\n".repeat(2000000));
  // Escape pressed as soon as the run starts, in the same task of the page,
  // so that a run as quick as this one cannot end first.
  await page.evaluate(() => {
    window.tfoBatchDone = null;
    const cancel = document.getElementById("cancel-batch");
    const observer = new MutationObserver(() => {
      if (cancel.disabled) return;
      observer.disconnect();
      document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    });
    observer.observe(cancel, { attributes: true });
  });
  await page.setInputFiles("#script-file", longFile);
  await page.waitForFunction(() => window.tfoBatchDone !== null, null, { timeout: 60000 });
  const stopped = await page.evaluate(() => window.tfoBatchDone);
  check(stopped === "cancelled", `Escape stops a running batch: ${stopped}`);
  // Every control's name reads as written: no blank before a comma.
  await open(page);
  const names = (await (await page.context().newCDPSession(page)).send("Accessibility.getFullAXTree")).nodes
    .map((n) => n.name?.value ?? "").filter((name) => / ,/.test(name));
  check(names.length === 0, `accessible names without a blank before a comma: ${names.join(" | ")}`);
  await page.context().close();

  // The network view: the heat map is what tfo --network --format=json
  // reports, cell by cell (kind, calls, whether a console line gives the
  // pair), its rows and columns the configurations with their first names;
  // the shares, the names that lose most and the changes are its records;
  // a cell and a change open their pairs in the configurator.
  const inventory = await readFile(join(here, "../../examples/network.txt"), "utf8");
  {
    const trafficText = await readFile(join(here, "../../examples/traffic.txt"), "utf8");
    const trafficFile = join(here, "../../examples/traffic.txt");
    page = await newPage();
    await open(page, "?view=network");
    await page.click("#traffic-box summary");
    let reported;
    for (const traffic of ["", trafficText]) {
      const withTraffic = traffic ? ["--traffic", trafficFile] : [];
      reported = networkRecords(["--network", "-", ...withTraffic, "--format=json"], inventory);
      await page.fill("#inventory", inventory);
      await page.fill("#traffic", traffic);
      await runNetwork(page);
      await sameHeatmap(page, reported, `examples/network.txt${traffic ? " with its traffic" : ""}`);
      const totals = reported.others.find((r) => r.record === "summary");
      const shares = await page.$$eval("#network-shares tbody tr", (trs) => trs.map((tr) =>
        [...tr.querySelectorAll("td")].map((td) => td.textContent)));
      const kinds = ["immediate", "modification", "mismatch", "not_possible"];
      check(shares.slice(0, 4).map((row) => Number(row[0])).join() === kinds.map((k) => totals[`pairs_${k}`]).join()
        && shares.slice(0, 4).map((row) => Number(row[2])).join() === kinds.map((k) => totals[`calls_${k}`]).join()
        && Number(shares[4][2]) === totals.tfo_calls, `the shares are the summary's: ${JSON.stringify(shares)}`);
      // The names that lose most: the records' first five that lose any, in order.
      const losing = reported.others.filter((r) => r.record === "name" && r.lost_calls > 0).slice(0, 5);
      const names = await page.$$eval("#network-names li", (items) => items.map((item) =>
        [".name", ".from", ".figures", ".best"].map((part) => item.querySelector(part).textContent)));
      check(names.length === losing.length && names.every(([name, from, figures, best], i) => name === losing[i].name
        && from === losing[i].from && Math.abs(parseFloat(figures.slice("loses ".length)) - losing[i].lost_calls) < 0.05
        && best.includes(losing[i].to ?? "none gives TFO")), `the names that lose most: ${JSON.stringify(names)}`);
      // A name shows its row in the map, at the pair where it loses the most calls.
      await page.click("#network-names li:first-child button.name");
      const where = await page.evaluate(() => document.getElementById("heatmap").getAttribute("aria-activedescendant"));
      const size = Math.sqrt(reported.pairs.length);
      const held = [...Array(size).keys()].find((c) => reported.pairs[c * size + c].names.split(" ").includes(losing[0].name));
      const worst = [...Array(size).keys()].filter((d) => ["mismatch", "not_possible"].includes(reported.pairs[held * size + d].kind))
        .reduce((a, b) => (reported.pairs[held * size + b].calls > reported.pairs[held * size + a].calls ? b : a));
      check(where === `heat-${held}-${worst}`
        && await page.evaluate(() => document.activeElement.id) === "heatmap", `${losing[0].name} is shown at ${where}`);
      for (const kind of ["change", "step"]) {
        const changes = reported.others.filter((r) => r.record === kind);
        const shown = await page.$$eval(`#network-${kind}s li`, (items) => items.map((item) => item.textContent));
        check(changes.length > 0 && shown.length === changes.length && shown.every((text, i) =>
          text.startsWith(`${changes[i].name}: ${changes[i].from} → ${changes[i].to} (${changes[i].change})`)),
        `every ${kind} is listed: ${shown.join(" | ")}`);
      }
    }
    await page.fill("#traffic", "");
    await runNetwork(page);
    reported = networkRecords(["--network", "-", "--format=json"], inventory);
    // Every cell in reach of the keys, in sight in the box when reached,
    // named for screen readers; the hatched ones too, with the reason.
    const distinct = Math.sqrt(reported.pairs.length);
    await page.focus("#heatmap");
    const reached = [];
    for (let row = 0; row < distinct; ++row) {
      for (let column = 0; column < distinct; ++column) {
        reached.push(await page.evaluate(() => {
          const grid = document.getElementById("heatmap");
          const cell = document.getElementById(grid.getAttribute("aria-activedescendant"));
          const box = document.getElementById("heat-box").getBoundingClientRect();
          const shares = document.querySelector("#heatmap .heat-row.shares").getBoundingClientRect();
          const head = document.querySelector("#heatmap .row-head").getBoundingClientRect();
          const place = cell.getBoundingClientRect();
          return { row: Number(cell.dataset.row), column: Number(cell.dataset.column), focused: document.activeElement === grid,
            inSight: place.top >= shares.bottom - 1 && place.left >= head.right - 1 && place.bottom <= box.bottom + 1
              && place.right <= box.right + 1, label: cell.getAttribute("aria-label"), hatched: cell.classList.contains("no-line") };
        }));
        await page.keyboard.press(column === distinct - 1 ? "Home" : "ArrowRight");
      }
      await page.keyboard.press("ArrowDown");
    }
    const misplaced = reached.filter((r, i) => r.row !== Math.floor(i / distinct) || r.column !== i % distinct || !r.focused
      || !r.inSight);
    check(reached.length === distinct * distinct && misplaced.length === 0,
      `the keys reach every cell, each in sight: ${JSON.stringify(misplaced.slice(0, 3))}`);
    const noLine = reached.filter((r) => r.hatched);
    check(noLine.length === reported.pairs.filter((p) => p.noLine).length && noLine.length > 0
      && noLine.every((r) => r.label.includes("no console line gives this pair")),
    `the ${noLine.length} pairs that no console line gives are hatched and say why`);
    check(reached.every((r, i) => r.label.includes(`: ${kindWords[reported.pairs[i].kind]}, `)),
      "each cell is named with its kind in words");
    // Enter on a hatched cell opens nothing; its detail says why.
    const hatched = reported.pairs.findIndex((p) => p.noLine);
    await page.keyboard.press("Control+Home");
    for (let i = 0; i < Math.floor(hatched / distinct); ++i) await page.keyboard.press("ArrowDown");
    for (let i = 0; i < hatched % distinct; ++i) await page.keyboard.press("ArrowRight");
    await page.keyboard.press("Enter");
    check(await page.isVisible("#network") && (await page.textContent("#network-pair")).includes("No console line gives this pair"),
      "Enter on a hatched cell stays, its detail saying why");
    await gridKeys("heatmap", [distinct, distinct]);
    // Enter opens a cell's pair, as the report's line gives it; a change opens its pair.
    await page.keyboard.press("Control+Home");
    await page.keyboard.press("Enter");
    check(await page.inputValue("#line") === reported.pairs[0].input && await page.isVisible("#configurator"),
      `Enter opens the cell's pair: ${await page.inputValue("#line")}`);
    await page.goBack();
    await open(page, "?view=network");
    await page.fill("#inventory", inventory);
    await runNetwork(page);
    const changes = reported.others.filter((r) => r.record === "change");
    await page.click("#network-changes li:first-child button");
    check(await page.inputValue("#line") === changes[0].pair_line && await page.isVisible("#configurator"),
      "a change opens its pair in the configurator");
    check(await page.textContent("#output") === consoleAnswer(changes[0].pair_line).output,
      "the configurator decides it as the console does");
    // An explicit local side takes an explicit distant one: the line the report makes.
    await open(page, "?view=network");
    await page.fill("#inventory", "a FR_AMR x--x-x-x xxxxxxxx 4 y\nb HR_AMR 10 calls=3\nbad line\n");
    await runNetwork(page);
    const badSaid = spawnSync(program, ["--network", "-"], { input: "a FR_AMR 12\nb HR_AMR 10 calls=3\nbad line\n",
      encoding: "utf8" }).stderr.split("\n")[0].replace("<stdin>", "<inventory>");
    check(badSaid.startsWith("<inventory>:3: error: ") && (await page.textContent("#network-messages")).includes(badSaid),
      `a bad line is said as tfo --network says it: ${badSaid}`);
    const small = networkRecords(["--network", "-", "--format=json"], "a FR_AMR x--x-x-x xxxxxxxx 4 y\nb HR_AMR 10 calls=3\n");
    await sameHeatmap(page, small, "a network with a bad line");
    await page.click("#heatmap .cell[data-row='1'][data-column='0']");
    check(await page.inputValue("#line") === small.pairs[2].input, `a cell opens its pair: ${small.pairs[2].input}`);
    // A chosen file goes as its bytes (CR LF line ends, a byte that is no
    // UTF-8), its messages named after it, as tfo --network FILE says them;
    // once the box is edited, what it shows goes instead.
    const chosenInventory = join(scratch, "inventory file.txt");
    const chosenTraffic = join(scratch, "traffic file.txt");
    await writeFile(chosenInventory, Buffer.from("a FR_AMR 12\r\nb HR_AMR 10 calls=3\r\nc\xff FR_AMR 1\r\n"
      + "d FR_AMR x--x-x-x xxxxxxxx 4 y\r\ne FR_AMR 12 calls = 400\r\n", "latin1"));
    await writeFile(chosenTraffic, "a b 5\r\nb d 2\r\nd a 7\r\nx y 1\r\n");
    await open(page, "?view=network");
    await page.click("#traffic-box summary");
    await page.setInputFiles("#inventory-file", chosenInventory);
    await page.setInputFiles("#traffic-file", chosenTraffic);
    await page.waitForFunction(() => document.getElementById("inventory").value && document.getElementById("traffic").value);
    await runNetwork(page);
    const fileSaid = spawnSync(program, ["--network", basename(chosenInventory), "--traffic", basename(chosenTraffic)],
      { cwd: scratch, encoding: "utf8" }).stderr;
    const pageSaid = await page.$$eval("#network-messages li", (items) => items.map((item) => item.textContent));
    check(fileSaid.includes("inventory file.txt:3:") && fileSaid.includes("traffic file.txt:4:")
      && pageSaid.join("\n") === fileSaid.trimEnd(), `a chosen file's messages: ${pageSaid.join(" | ")}`);
    await sameHeatmap(page, networkRecords(["--network", chosenInventory, "--traffic", chosenTraffic, "--format=json"]),
      "a chosen inventory and traffic");
    await page.fill("#inventory", "a FR_AMR 12\nbad line\n");
    await runNetwork(page);
    check((await page.textContent("#network-messages")).startsWith("<inventory>:2: error: "),
      "an edited box goes as it is shown");
    // An inventory of no configuration: its messages, no map.
    await page.fill("#traffic", "");
    for (const nothing of ["bad line\n", ""]) {
      await page.fill("#inventory", nothing);
      await runNetwork(page);
      check(await page.isHidden("#network-results") && (await page.textContent("#network-summary")).includes("0 distinct")
        && await page.isVisible("#network-messages") === (nothing !== ""), `an inventory of no configuration: ${nothing}`);
    }
    check(page.problems.length === 0, `no errors in the network view: ${page.problems.join("; ")}`);
    await page.context().close();
  }

  // A network of 1,000 names over 300 distinct configurations: the heat
  // map drawn in under a second with no long task, equal to the console's;
  // then 1,000 distinct configurations drawn, the old report gone at once;
  // 1,200 refused with the count of pairs, and a report that fails, both
  // leaving nothing of the one before.
  {
    const large = (names, distinct) => execFileSync("python3", [join(here, "../../bench/make_inventory.py"),
      String(names), String(distinct)], { encoding: "utf8" });
    page = await newPage(1280, { serviceWorkers: "block" });
    await open(page, "?view=network");
    const inventory300 = large(1000, 300);
    await page.fill("#inventory", inventory300);
    await page.evaluate(() => {
      // The page's long tasks from the click on: tasks before it (the test's own) are reported late.
      window.longestTask = 0;
      window.measuredFrom = performance.now();
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          if (entry.startTime >= window.measuredFrom) window.longestTask = Math.max(window.longestTask, entry.duration);
        }
      }).observe({ type: "longtask" });
    });
    let asked = Date.now();
    await page.click("#run-network");
    await page.waitForFunction(() => document.querySelector("#heatmap .cell") !== null, null, { polling: 5 });
    const drawnIn = Date.now() - asked;
    await page.waitForFunction(() => window.tfoNetworkDone === "done", null, { timeout: 60000 });
    const doneIn = Date.now() - asked;
    const longest = await page.evaluate(() => window.longestTask);
    console.log(`network of 1,000 names over 300 distinct configurations: the heat map drawn in ${drawnIn} ms, the `
      + `changes in ${doneIn} ms, the longest task ${Math.round(longest)} ms`);
    check(drawnIn < 1000 && longest < 200, `300 distinct: drawn in ${drawnIn} ms, the longest task ${longest} ms`);
    const reported300 = networkRecords(["--network", "-", "--format=json"], inventory300);
    await sameHeatmap(page, reported300, "1,000 names over 300 distinct configurations");
    await gridKeys("heatmap", [300, 300]);
    const inventory1000 = large(1000, 1000);
    await page.fill("#inventory", inventory1000);
    await page.evaluate(() => {
      window.longestTask = 0;
      window.measuredFrom = performance.now();
      const note = document.getElementById("names-note");
      window.notesSeen = [];
      new MutationObserver(() => window.notesSeen.push(note.textContent))
        .observe(note, { childList: true, characterData: true, subtree: true });
    });
    asked = Date.now();
    await page.click("#run-network");
    check(await page.isHidden("#network-results") && await page.$("#heatmap .cell") === null
      && (await page.textContent("#network-summary")).startsWith("Reading"), "a new report clears the old one at once");
    await page.waitForFunction(() => window.tfoNetworkDone === "grid", null, { timeout: 60000 });
    const drawn1000 = Date.now() - asked;
    const longest1000 = await page.evaluate(() => window.longestTask);
    console.log(`network of 1,000 distinct configurations: the heat map drawn in ${drawn1000} ms, `
      + `the longest task ${Math.round(longest1000)} ms`);
    check(longest1000 < 200, `1,000 distinct: the longest task ${longest1000} ms`);
    // Its grid as the text report gives it, checked at the corners and the middle.
    const grid1000 = spawnSync(program, ["--network", "-"], { input: inventory1000, encoding: "utf8", maxBuffer: 1 << 26 })
      .stdout.split("\n").filter((line) => /^ *\d+ +[IOCN] /.test(line)).map((line) => line.trim().split(/ +/).slice(1));
    const letters = Object.fromEntries(["immediate", "modification", "mismatch", "not_possible"].map((k, i) => [k, "IOCN"[i]]));
    for (const [row, column] of [[0, 0], [500, 480], [980, 970]]) {
      const seen = await cellsAt(page, row, column);
      const wrong = seen.filter((c) => letters[c.kind] !== grid1000[c.row][c.column]);
      check(grid1000.length === 1000 && seen.length > 100 && wrong.length === 0,
        `1,000 distinct: the ${seen.length} cells from row ${row}, column ${column} are the text report's kinds`);
    }
    check((await page.textContent("#network-summary")).includes("1000 distinct, 1,000,000 ordered pairs"),
      await page.textContent("#network-summary"));
    // Its change search said how far it was, a hundredth at a time.
    await page.waitForFunction(() => window.tfoNetworkDone === "done", null, { timeout: 60000 });
    console.log(`network of 1,000 distinct configurations: the changes in ${Date.now() - asked} ms`);
    const progress = await page.evaluate(() => window.notesSeen);
    check(progress.some((note) => /^Searching the changes: [1-9]\d*% done/.test(note)),
      `the change search's progress: ${progress.slice(0, 3).join(" | ")}`);
    // A larger network asked: refused, nothing of the old one left.
    await page.fill("#inventory", large(1200, 1200));
    await page.click("#run-network");
    await page.waitForFunction(() => window.tfoNetworkDone === "refused", null, { timeout: 60000 });
    const refusal = await page.textContent("#network-summary");
    check(refusal.includes("1,440,000 ordered pairs") && refusal.includes("tfo --network") && await page.isHidden("#network-results")
      && await page.$("#heatmap .cell") === null && (await page.textContent("#network-names")) === "", `refused: ${refusal}`);
    // A report stopped by Escape before its heat map (its worker slow to load) leaves nothing either.
    await page.fill("#inventory", inventory);
    await runNetwork(page);
    await page.route("**/tfo.wasm", async (route) => {
      await new Promise((done) => setTimeout(done, 1500));
      await route.continue();
    });
    await page.click("#run-network");
    await page.keyboard.press("Escape");
    check(await page.evaluate(() => window.tfoNetworkDone) === "stopped" && await page.isHidden("#network-results")
      && await page.$("#heatmap .cell") === null && (await page.textContent("#network-summary")) === "Stopped: no report.",
    `Escape stops a report: ${await page.textContent("#network-summary")}`);
    await page.unroute("**/tfo.wasm");
    // A report that fails (its worker cannot load the library) leaves nothing either, and the next one works.
    await runNetwork(page);
    await page.route("**/tfo.wasm", (route) => route.abort());
    await page.click("#run-network");
    await page.waitForFunction(() => window.tfoNetworkDone === "failed", null, { timeout: 60000 });
    check(await page.isHidden("#network-results") && await page.$("#heatmap .cell") === null
      && (await page.textContent("#network-summary")).startsWith("No report:"), await page.textContent("#network-summary"));
    await page.unroute("**/tfo.wasm");
    await runNetwork(page);
    await sameHeatmap(page, networkRecords(["--network", "-", "--format=json"], inventory),
      "examples/network.txt after a failure");
    check(page.problems.filter((p) => !p.includes("tfo.wasm")).length === 0, `no errors: ${page.problems.join("; ")}`);
    await page.context().close();
  }

  // Every view and state, in both themes, at three widths: axe-core finds
  // nothing, nothing scrolls sideways; screenshots of each view at 1280 and 390.
  const states = [
    ["pair", async (p) => { await decide(p, "FR_AMR 12 HR_AMR 10"); }],
    ["refused", async (p) => { await decide(p, "FR_AMR 16 FR_AMR 1"); }],
    ["warned", async (p) => { await decide(p, "OFR_AMR-WB 0 OHR_AMR-WB 1.5"); }],
    ["suggestions", async (p) => { await decide(p, "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n"); }],
    ["trace", async (p) => {
      await decide(p, examples[2].line);
      await p.click("#why summary");
      await p.click("#console-text summary");
    }],
    ["matrix", async (p) => {
      await p.click("#show-matrix");
      await p.selectOption("#matrix-local", "FR_AMR");
      await p.selectOption("#matrix-distant", "HR_AMR");
    }],
    ["batch", async (p) => {
      await p.click("#show-batch");
      await p.fill("#script", script);
      await runBatch(p);
      await p.click("#batch-lines-view summary");
    }],
    ["network", async (p) => {
      await p.click("#show-network");
      await p.fill("#inventory", inventory);
      await p.evaluate(() => { window.tfoNetworkDone = null; });
      await p.click("#run-network");
      await p.waitForFunction(() => window.tfoNetworkDone === "done");
    }],
  ];
  for (const colorScheme of ["light", "dark"]) {
    for (const width of [1280, 390, 320]) {
      const height = { 1280: 800, 390: 844, 320: 640 }[width];
      page = await newPage(width, { colorScheme, viewport: { width, height } });
      for (const [name, reach] of states) {
        await open(page);
        await reach(page);
        const where = `${name} at ${width} px, ${colorScheme}`;
        await accessible(page, where);
        await noSidewaysScroll(page, where);
        if (width !== 320) await page.screenshot({ path: join(screenshots, `${name}-${width}-${colorScheme}.png`), fullPage: true });
        // At 1280 by 800, the result table's first row is on the first screen.
        if (width === 1280 && await page.isVisible("#result")) {
          const bottom = await page.$eval("#result tbody tr", (row) => row.getBoundingClientRect().bottom + scrollY);
          check(bottom <= 800, `${where}: the table's first row ends at ${bottom} px`);
        }
        // A phone's first screen holds the line box, the banner with its
        // verdict's text, and a refusal's note or the warnings; the views'
        // buttons are one row; the table follows the banner, the controls it.
        if (width < 1280 && ["pair", "refused", "warned", "suggestions"].includes(name)) {
          const first = await page.evaluate(() => {
            const bottom = (id) => document.getElementById(id).getBoundingClientRect().bottom + scrollY;
            const top = (id) => document.getElementById(id).getBoundingClientRect().top + scrollY;
            const shown = (id) => !document.getElementById(id).hidden;
            return { line: bottom("line"), verdict: bottom("verdict"), text: bottom("verdict-text"),
              note: shown("refusal-note") ? bottom("refusal-note") : 0, messages: shown("messages") ? bottom("messages") : 0,
              navRows: new Set([...document.querySelectorAll("nav button")].map((b) => b.getBoundingClientRect().top)).size,
              table: shown("decided") ? [top("result"), bottom("result")] : null, controls: top("local") };
          });
          const held = Object.entries(first).filter(([key, value]) => typeof value === "number" && key !== "navRows"
            && key !== "controls" && value > height);
          check(held.length === 0, `${where}: below the first screen of ${height} px: ${JSON.stringify(held)}`);
          check(first.navRows === 1, `${where}: the views' buttons on ${first.navRows} rows`);
          check(!first.table || (first.table[0] >= first.text && first.table[1] <= first.controls),
            `${where}: the table after the banner, the controls after it: ${JSON.stringify(first)}`);
          check(name !== "refused" || first.note > 0, `${where}: the refusal's note is shown`);
          check(name !== "warned" || first.messages > 0, `${where}: the warning is shown`);
        }
        // On a phone, the result table is whole, not cut.
        if (width < 1280 && await page.isVisible("#result")) {
          const [scrolled, shown] = await page.$eval("#result-wrap .scroll", (box) => [box.scrollWidth, box.clientWidth]);
          check(scrolled <= shown, `${where}: the table is ${scrolled} px wide in ${shown}`);
        }
        // On a phone, a line read whose message is one line is a card under 100 px.
        if (width < 1280 && name === "batch") {
          const tall = await page.$$eval("#batch-lines tbody tr", (rows) => rows.filter((row) => {
            const says = row.children[3];
            const oneLine = says.getBoundingClientRect().height > 0 && says.getBoundingClientRect().height <= 30;
            return oneLine && row.getBoundingClientRect().height > 100;
          }).map((row) => `${row.children[0].textContent}: ${Math.round(row.getBoundingClientRect().height)} px`));
          check(tall.length === 0, `${where}: cards over 100 px: ${tall.join(", ")}`);
        }
      }
      if (width === 1280) await checkPalette(page, colorScheme);
      if (colorScheme === "dark") {
        check(await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor) === "rgb(22, 22, 22)",
          "dark mode follows the system's");
      }
      check(page.problems.length === 0, `no errors in the page: ${page.problems.join("; ")}`);
      await page.context().close();
    }
  }

  // Loading, and failing to load: a message, never a blank page.
  page = await newPage();
  await page.route("**/tfo.wasm", async (route) => { await new Promise((r) => setTimeout(r, 1500)); await route.continue(); });
  await page.goto(url);
  check((await page.textContent("#status")).startsWith("Loading"), "a message while the WebAssembly loads");
  await page.waitForFunction(() => window.tfoReady === true);
  check(await page.isHidden("#status"), "the message goes once it has loaded");
  await page.context().close();
  page = await newPage();
  await page.route("**/tfo.wasm", (route) => route.abort());
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector("#status").classList.contains("problem"));
  check((await page.textContent("#status")).includes("could not be loaded"), "a message when it cannot load");
  await page.context().close();
  page = await newPage();
  await page.goto(pathToFileURL(join(site, "index.html")).href);
  await page.waitForFunction(() => !document.querySelector("#as-file").hidden, null, { timeout: 20000 });
  check((await page.textContent("#as-file")).includes("node web/serve.mjs") && await page.isHidden("#status"),
    "opened as a file, it says how to serve it");
  await page.context().close();

  // The first verdict of a cold start (no cache, no service worker): the
  // time from asking for the page to its verdict shown, median of 5.
  const firstVerdicts = [];
  for (let i = 0; i < 5; ++i) {
    page = await newPage();
    const asked = Date.now();
    await page.goto(`${url}?line=${encodeURIComponent("FR_AMR 12 HR_AMR 10")}`);
    await page.waitForFunction(() => document.querySelector("#kind-words").textContent === "Immediate TFO",
      null, { polling: 5 });
    firstVerdicts.push(Date.now() - asked);
    await page.context().close();
  }
  const firstVerdict = firstVerdicts.sort((a, b) => a - b)[2];
  console.log(`the first verdict, cold: ${firstVerdict} ms (median of ${firstVerdicts.join(", ")})`);

  // Offline after the first visit.
  page = await newPage();
  await open(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => window.tfoReady === true);
  check(await page.isHidden("#offline"), "online, the page says nothing of it");
  await page.context().setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.tfoReady === true);
  check(await page.isVisible("#offline"), "offline, the page says so");
  check(await page.textContent("#output") === consoleAnswer("FR_AMR 12 HR_AMR 10").output, "the page works offline");
  // Any address of the page, though never visited, loads offline.
  for (const line of ["FR_AMR 11 FR_AMR 13", "HR_AMR 3 FR_AMR 12"]) {
    await open(page, `?line=${encodeURIComponent(line)}`);
    check(await page.textContent("#output") === consoleAnswer(line).output, `offline: ?line=${line}`);
    await page.reload();
    await page.waitForFunction(() => window.tfoReady === true);
    check(await page.inputValue("#line") === line && await page.textContent("#output") === consoleAnswer(line).output,
      `offline: ?line=${line} reloaded`);
  }
  await open(page, "?view=batch");
  check(await page.isVisible("#batch"), "offline: ?view=batch");
  await page.fill("#script", "FR_AMR 12 HR_AMR 10\n");
  await runBatch(page);
  check((await page.textContent("#batch-output")).includes("==> Immediate TFO on iACS"), "offline: the batch runs");
  await page.context().close();

  console.log(`browser tests passed: ${checks} checks`);
} finally {
  await browser.close();
  server.close();
}
