// SPDX-License-Identifier: Apache-2.0
// Browser tests of the configurator page: for every pair it shows what the tfo
// console prints for it, set by clicking or by pasting the console line.
// node browser.test.mjs [PATH-OF-TFO]; chromium is taken from PATH (or CHROMIUM).
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdir } from "node:fs/promises";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(here, "../dist");
const program = resolve(process.argv[2] ?? join(here, "../../build/tfo"));
const screenshots = resolve(here, "../screenshots");

// What the console prints after "==> " for one line, or its message without bells.
function consoleAnswer(line) {
  const run = spawnSync(program, { input: `${line}\n`, encoding: "utf8" });
  const at = run.stdout.indexOf("==> ");
  if (at < 0) return { message: run.stderr.replaceAll("\u0007", "").trim() };
  return { output: run.stdout.slice(at + 4, run.stdout.indexOf(" \nYour input, please;", at)) };
}

// The kind of verdict, read from the console's own words.
function category(output) {
  if (output.includes("First Codec Mismatch Resolution")) return "mismatch";
  if (/not possible/.test(output)) return "not_possible";
  if (/then Modification|then Codec Mode Optimization|possible after/.test(output)) {
    return "modification";
  }
  return "immediate";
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

async function setSide(page, name, side) {
  await page.selectOption(`#${name}-type`, side.type);
  if (side.number !== undefined) {
    await page.check(`#${name}-preferred`);
    await page.fill(`#${name}-number`, String(side.number));
    return;
  }
  await page.check(`#${name}-explicit`);
  for (let i = 0; i < 8; ++i) {
    await page.setChecked(`#${name}-acs-${7 - i}`, side.acs[i] === "x");
    await page.setChecked(`#${name}-scs-${7 - i}`, side.scs[i] === "x");
  }
  await page.selectOption(`#${name}-macs`, String(side.macs));
  await page.setChecked(`#${name}-om`, side.om);
}


const chromiumPath = process.env.CHROMIUM
  ?? execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
const server = await serve(site);
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
let checks = 0;
try {
  await mkdir(screenshots, { recursive: true });
  const page = await browser.newPage({ viewport: { width: 1200, height: 900 } });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const open = async () => {
    await page.goto(url);
    await page.waitForFunction(() => window.tfoReady === true);
  };

  for (const example of examples) {
    const expected = consoleAnswer(example.line).output;
    assert.ok(expected, `the console accepts ${example.line}`);
    await open();
    await setSide(page, "local", example.local);
    await setSide(page, "distant", example.distant);
    assert.equal(await page.textContent("#output"), expected, `clicked: ${example.line}`);
    assert.equal(await page.isHidden("#error"), true);
    await open();
    await page.fill("#line", example.line);
    await page.press("#line", "Enter");
    assert.equal(await page.textContent("#output"), expected, `pasted: ${example.line}`);
    checks += 2;
  }

  // A refused line shows the console's message, without bells.
  await page.fill("#line", "FR_AMR 16 FR_AMR 1");
  await page.press("#line", "Enter");
  assert.equal(await page.textContent("#error"), consoleAnswer("FR_AMR 16 FR_AMR 1").message);
  assert.equal(await page.textContent("#output"), "");
  checks += 1;

  // Every control has a name for screen readers.
  const unnamed = await page.$$eval("input, select, button", (controls) => controls
    .filter((c) => !(c.labels && c.labels.length) && !c.getAttribute("aria-label")
      && !c.textContent.trim())
    .map((c) => c.id || c.outerHTML));
  assert.deepEqual(unnamed, []);
  checks += 1;

  await page.fill("#line", examples[2].line);
  await page.press("#line", "Enter");
  await page.click("#why summary");
  await page.screenshot({ path: join(screenshots, "configurator.png"), fullPage: true });

  // The matrix of preferred pairs agrees with the console, cell by cell.
  for (const [local, distant] of [["FR_AMR", "HR_AMR"], ["UMTS_AMR-WB", "OFR_AMR-WB"]]) {
    await page.click("#show-matrix");
    await page.selectOption("#matrix-local", local);
    await page.selectOption("#matrix-distant", distant);
    const cells = await page.$$eval("#grid tbody button", (buttons) => buttons.map((b) =>
      ({ local: b.dataset.local, distant: b.dataset.distant, kind: b.className })));
    for (const cell of cells) {
      const answer = consoleAnswer(`${local} ${cell.local} ${distant} ${cell.distant}`);
      assert.equal(cell.kind, category(answer.output), `${local} ${cell.local} ${distant} ${cell.distant}`);
      checks += 1;
    }
    const accepted = (type) => [...Array(16).keys()].filter((n) =>
      consoleAnswer(`${type} ${n} GSM_FR 0`).output !== undefined).length;
    assert.equal(cells.length, accepted(local) * accepted(distant));
    if (local === "FR_AMR") {
      await page.screenshot({ path: join(screenshots, "matrix.png"), fullPage: true });
    }
    // A cell, chosen with the keyboard, opens its pair in the configurator.
    const last = cells[cells.length - 1];
    await page.focus(`#grid button[data-local="${last.local}"][data-distant="${last.distant}"]`);
    await page.keyboard.press("Enter");
    assert.equal(await page.isVisible("#configurator"), true);
    assert.equal(await page.inputValue("#line"), `${local} ${last.local}    ${distant} ${last.distant}`);
    assert.equal(await page.textContent("#output"),
      consoleAnswer(`${local} ${last.local} ${distant} ${last.distant}`).output);
    checks += 2;
  }

  // The narrowest screen it is made for.
  await page.setViewportSize({ width: 360, height: 800 });
  await open();
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(overflow <= 360, `the page is ${overflow} px wide at 360 px`);
  await page.screenshot({ path: join(screenshots, "configurator-360.png"), fullPage: true });
  checks += 1;
  console.log(`browser tests passed: ${checks} checks`);
} finally {
  await browser.close();
  server.close();
}
