import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";
const server = await serve(process.argv[2] ?? "/work/main/web/dist");
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--disable-gpu"] });
const page = await (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
page.on("console", (m) => console.log("page:", m.text()));
await page.goto(url + "?view=batch"); await page.waitForFunction(() => window.tfoReady === true);
for (let i = 0; i < 3; ++i) {
  await page.evaluate(() => { window.tfoBatchDone = null; });
  const t = Date.now();
  if (i === 0) await page.setInputFiles("#script-file", "/tmp/big.txt"); else await page.click("#run-batch");
  await page.waitForFunction(() => window.tfoBatchDone === "done", null, { timeout: 60000, polling: 5 });
  console.log("run", (Date.now() - t) / 1000);
}
await browser.close(); server.close();
