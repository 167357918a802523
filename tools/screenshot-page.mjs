// Takes the pictures of the web page (web/dist, make web) in headless Chromium:
// docs/web-page.png as it opens, and docs/web-page-results.png after a press over the texts with
// many names of tests/fixtures/names, dropped on the page, against the shipped set ngsl.
//
//   node tools/screenshot-page.mjs   (needs the browser test's packages: tools/install-deps web)
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const puppeteer = createRequire(path.join(repo, "tests", "web", "package.json"))("puppeteer-core");
const texts = path.join(repo, "tests", "fixtures", "names");

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--hide-scrollbars"],
});
const page = await browser.newPage();
await page.setViewport({ width: 1150, height: 1250 });
await page.goto(pathToFileURL(path.join(repo, "web", "dist", "index.html")).href);
await page.waitForFunction(() => document.getElementById("status").textContent === "Ready.");
await page.screenshot({ path: path.join(repo, "docs", "web-page.png") });

const files = fs.readdirSync(texts).filter((name) => name.endsWith(".txt")).sort();
const input = await page.$("#text-files");
await input.uploadFile(...files.map((name) => path.join(texts, name)));
await page.click("#profile");
await page.waitForFunction(() => Number(document.getElementById("run-form").dataset.presses) > 0,
                           { timeout: 60000 });
// From the Profile button down: the status, the coverage, the buttons, the report's summary and chart.
// The report's frame has grown to its page.
await page.waitForFunction(() => document.getElementById("run-form").dataset.shown === "1");
const top = await page.$eval(".actions", (row) => row.getBoundingClientRect().top + window.scrollY);
await page.screenshot({
  path: path.join(repo, "docs", "web-page-results.png"),
  clip: { x: 0, y: top - 16, width: 1150, height: 1700 },
});
await browser.close();
