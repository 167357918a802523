// Times the web page (web/dist, make web) in Debian's Chromium, headless, against the command
// line on the same machine and the same text: the page's press from the click on Profile, a
// second after the file was dropped (the page reads a file as it is dropped), to the figures shown
// (the text handed to the worker, the run, the report read back and its head shown) and to the
// whole report shown, as the page marks them on the browser's performance timeline; the command
// line's wall time with the same list set and the same three reports.
//
//   node bench/web-page.mjs [--runs N] [TEXT]
//
// TEXT defaults to bench/out/real-like.txt (bench/corpus writes it). A 1 MB text, the first
// megabyte's lines of TEXT, is timed too. Goals: the page within 2 x the command line's time on
// TEXT, and the 1 MB text in under a second.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const puppeteer = createRequire(path.join(repo, "tests", "web", "package.json"))("puppeteer-core");

const RATIO_GOAL = 2.0;
const SMALL_GOAL_SECONDS = 1.0;

const args = process.argv.slice(2);
let runs = 3;
const runsAt = args.indexOf("--runs");
if (runsAt >= 0) runs = Number(args.splice(runsAt, 2)[1]);
const text = path.resolve(args[0] || path.join(repo, "bench", "out", "real-like.txt"));
const kestrom = path.join(repo, "build", "bin", "kestrom");
const pageHtml = path.join(repo, "web", "dist", "index.html");
for (const [file, how] of [[text, "bench/corpus"], [kestrom, "make programs"], [pageHtml, "make web"]])
  if (!fs.existsSync(file)) {
    console.error(`web-page: ${file} is missing (${how} makes it)`);
    process.exit(2);
  }

const work = fs.mkdtempSync(path.join(os.tmpdir(), "kestrom-web-bench-"));
// The first megabyte's whole lines.
const small = path.join(work, "one-megabyte.txt");
{
  const head = fs.readFileSync(text).subarray(0, 1 << 20);
  fs.writeFileSync(small, head.subarray(0, head.lastIndexOf(10) + 1));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function timeCommandLine(file) {
  const started = process.hrtime.bigint();
  execFileSync(kestrom, [
    "--list-set", "ngsl", "-q", "--yes", "-o", path.join(work, "cli"),
    "--html", path.join(work, "cli.html"), "--json", path.join(work, "cli.json"),
    "--csv", path.join(work, "cli.csv"), file,
  ], { stdio: "ignore" });
  return Number(process.hrtime.bigint() - started) / 1e9;
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu"],
});
const page = await browser.newPage();
const version = await browser.version();

// One press over file, dropped with the file chooser, from the click to the report shown.
async function timePage(file) {
  await page.goto(pathToFileURL(pageHtml).href);
  // A reader takes a moment to choose a file: the engine's warm-up (see web/src/worker.js) is
  // over by then.
  await page.waitForFunction(() => document.getElementById("run-form").dataset.engine === "warm",
                             { timeout: 60000 });
  const input = await page.$("#text-files");
  await input.uploadFile(file);
  await page.waitForFunction(() => document.querySelectorAll("#text-list li").length === 1);
  // The page reads a file as it is dropped; a reader takes a moment before pressing Profile.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await page.click("#profile");
  await page.waitForFunction(
    () => Number(document.getElementById("run-form").dataset.presses || 0) > 0,
    { timeout: 600000, polling: 100 });
  const failed = await page.$eval("#results", (section) => section.hidden);
  if (failed) throw new Error("the page did not profile " + file + ": " +
                              await page.$eval("#message", (box) => box.textContent));
  // The figures are shown with the head of the report; its lists and texts follow. The page
  // marks each moment on the browser's performance timeline.
  await page.waitForFunction(() => document.getElementById("run-form").dataset.complete === "1",
                             { timeout: 600000, polling: 100 });
  const [seconds, whole] = await page.evaluate(() => {
    const at = (name) => performance.getEntriesByName(name, "mark")[0].startTime;
    const pressed = at("kestrom-pressed");
    return [(at("kestrom-figures") - pressed) / 1000, (at("kestrom-report") - pressed) / 1000];
  });
  return { seconds, whole, engine: await page.$eval("#status", (status) => status.textContent) };
}

const rows = [];
for (const [label, file] of [["1 MB text", small], [path.basename(text), text]]) {
  const cli = [];
  const web = [];
  const whole = [];
  const engine = [];
  timeCommandLine(file);  // warm-up: the file in the page cache
  for (let k = 0; k < runs; ++k) {  // the two take turns
    cli.push(timeCommandLine(file));
    const timed = await timePage(file);
    web.push(timed.seconds);
    whole.push(timed.whole);
    engine.push(Number(timed.engine.match(/[\d.]+/)[0]));
  }
  rows.push({
    label, bytes: fs.statSync(file).size, cli: median(cli), web: median(web),
    whole: median(whole), engine: median(engine),
  });
}
await browser.close();
fs.rmSync(work, { recursive: true, force: true });

console.log(`Median of ${runs} runs each, taking turns; ${version}, headless; ${os.cpus().length} cores`);
console.log("figures: from the click on Profile to the figures shown (coverage, summary, chart);");
console.log("report: to the whole report shown; engine: the run in the worker, as the page says it");
console.log("text                      bytes  command line   figures   report    engine  figures/cli");
for (const row of rows)
  console.log(`${row.label.padEnd(20)} ${String(row.bytes).padStart(10)} ${row.cli.toFixed(2).padStart(11)} s` +
              ` ${row.web.toFixed(2).padStart(7)} s ${row.whole.toFixed(2).padStart(6)} s` +
              ` ${row.engine.toFixed(2).padStart(7)} s ${(row.web / row.cli).toFixed(2).padStart(10)}`);
const one = rows[0];
const big = rows[1];
console.log(`goal: figures/cli <= ${RATIO_GOAL} on ${big.label}: ${big.web / big.cli <= RATIO_GOAL ? "met" : "NOT met"}`);
console.log(`goal: the 1 MB text's figures in under ${SMALL_GOAL_SECONDS} s: ${one.web < SMALL_GOAL_SECONDS ? "met" : "NOT met"}`);
