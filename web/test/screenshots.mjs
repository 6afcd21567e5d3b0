// SPDX-License-Identifier: Apache-2.0
// Screenshots of the page's views and states at 1280 by 800, 390 by 844 and
// 320 by 640 px, light and dark: the first screen of each, as a person sees
// it on opening it.
// node screenshots.mjs OUT-DIRECTORY [SITE-DIRECTORY]; chromium from PATH (or CHROMIUM).
import { execFileSync } from "node:child_process";
import { mkdir, readFile } from "node:fs/promises";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] ?? join(here, "../screenshots"));
const site = resolve(process.argv[3] ?? join(here, "../dist"));
await mkdir(out, { recursive: true });

const script = ["FR_AMR 12 HR_AMR 10", "FR_AMR 16 FR_AMR 1", "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n",
  "; a comment", "GSM_EFR 1 GSM_FR -1", "OFR_AMR-WB 0 OHR_AMR-WB 1.5", "HR_AMR 3 FR_AMR 12 extra words",
  "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n"].join("\n") + "\n";
const inventory = await readFile(join(here, "../../examples/network.txt"), "utf8");

const decide = async (page, line) => {
  await page.fill("#line", line);
  await page.press("#line", "Enter");
};
const states = [
  ["empty", async (p) => { await decide(p, ""); }],
  ["pair", async (p) => { await decide(p, "FR_AMR 12 HR_AMR 10"); }],
  ["refused", async (p) => { await decide(p, "FR_AMR 16 FR_AMR 1"); }],
  ["warned", async (p) => { await decide(p, "OFR_AMR-WB 0 OHR_AMR-WB 1.5"); }],
  ["suggestions", async (p) => { await decide(p, "UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n"); }],
  ["trace", async (p) => {
    await decide(p, "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n");
    await p.click("#why summary");
  }],
  ["matrix", async (p) => {
    await p.click("#show-matrix");
    await p.selectOption("#matrix-local", "FR_AMR");
    await p.selectOption("#matrix-distant", "HR_AMR");
    await p.focus("#grid tbody tr:nth-child(3) td:nth-child(4) button");
  }],
  ["batch", async (p) => {
    await p.click("#show-batch");
    await p.fill("#script", script);
    await p.evaluate(() => { window.tfoBatchDone = null; });
    await p.click("#run-batch");
    await p.waitForFunction(() => window.tfoBatchDone === "done");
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

const chromiumPath = process.env.CHROMIUM
  ?? execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--disable-gpu", "--no-first-run"] });
try {
  for (const colorScheme of ["light", "dark"]) {
    for (const [width, height] of [[1280, 800], [390, 844], [320, 640]]) {
      const context = await browser.newContext({ viewport: { width, height }, colorScheme });
      const page = await context.newPage();
      for (const [name, reach] of states) {
        await page.goto(url);
        await page.waitForFunction(() => window.tfoReady === true);
        await reach(page);
        await page.waitForTimeout(100);
        await page.screenshot({ path: join(out, `${name}-${width}-${colorScheme}.png`) });
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
console.log(`screenshots in ${out}`);
