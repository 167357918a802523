// The HTML report and the web page as a reader meets them in Debian's Chromium, headless: at a
// phone's width nothing widens the page, axe-core finds no violation, the keyboard's focus
// lands on the results after Profile, and a press logs no error in the console.
//
//   node layout_test.mjs KESTROM_BIN PAGE_HTML FIXTURES_DIR
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import puppeteer from "puppeteer-core";

const [kestromBin, pageHtml, fixtures] = process.argv.slice(2);
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"),
                                  "utf8");
const names = path.join(fixtures, "report", "names");
const examples = path.join(fixtures, "..", "..", "examples", "texts");
const phone = { width: 390, height: 844 };

let browser;
let scratch;

// Reports of the shapes a run gives: one text against the fixture's lists with a supplementary
// list; four texts against the default list set, its long paths and its supplementary lists.
const reports = [
  {
    name: "one text, own lists and a supplement",
    inputs: [[names, "a.txt"], [names, "BASEWRD1.txt"], [names, "BASEWRD2.txt"],
             [names, "BASEWRD3.txt"], [names, "marginal.txt"]],
    args: ["-d", "./", "--supplement", "marginal.txt", "a.txt"],
  },
  {
    name: "four texts, the default list set",
    inputs: fs.readdirSync(examples).map((name) => [examples, name]),
    args: fs.readdirSync(examples),
  },
];

function makeReport(report) {
  const dir = fs.mkdtempSync(path.join(scratch, "report-"));
  for (const [from, name] of report.inputs)
    fs.copyFileSync(path.join(from, name), path.join(dir, name));
  execFileSync(kestromBin, ["-q", "--yes", "-o", "out.txt", "--html", "report.html",
                            ...report.args], { cwd: dir, stdio: "ignore" });
  return path.join(dir, "report.html");
}

// The page's width against the width it is shown in, and the elements that pass its edge.
async function widths(frame) {
  return frame.evaluate(() => {
    const root = document.documentElement;
    const wider = Array.from(document.body.querySelectorAll("*"))
      .filter((e) => e.getBoundingClientRect().right > root.clientWidth + 1)
      .filter((e) => !e.parentElement.closest(".wide, svg"))
      .map((e) => `${e.tagName.toLowerCase()}${e.id ? "#" + e.id : ""}`);
    return { scroll: root.scrollWidth, client: root.clientWidth, wider: wider.slice(0, 5) };
  });
}

// axe-core's violations in a frame (the page or its report), as "rule (impact): element".
async function violations(frame) {
  await frame.evaluate(axeSource);
  return frame.evaluate(async () => {
    // preload reads the style sheets by fetch, which the page's security policy refuses.
    const result = await window.axe.run(document, { preload: false });
    return result.violations.flatMap((v) =>
      v.nodes.map((node) => `${v.id} (${v.impact}): ${node.html.slice(0, 80)}`));
  });
}

before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kestrom-layout-"));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test("the report at a phone's width scrolls its tables in their boxes", async (t) => {
  for (const report of reports) {
    await t.test(report.name, async () => {
      const page = await browser.newPage();
      await page.setViewport(phone);
      await page.goto(pathToFileURL(makeReport(report)).href);
      const shown = await widths(page.mainFrame());
      assert.deepEqual(shown.wider, []);
      assert.ok(shown.scroll <= shown.client, `the report is ${shown.scroll} px wide`);
      // A box that scrolls is one a keyboard can reach and a reader is told the name of.
      const boxes = await page.$$eval(".wide", (all) => all.map((box) => ({
        tab: box.tabIndex, label: box.getAttribute("aria-label") || "",
      })));
      assert.ok(boxes.length >= 4, "the tables and the chart are in boxes of their own");
      for (const box of boxes) {
        assert.equal(box.tab, 0);
        assert.notEqual(box.label, "");
      }
      await page.close();
    });
  }
});

test("axe-core finds no violation in the report", async (t) => {
  for (const report of reports) {
    await t.test(report.name, async () => {
      const page = await browser.newPage();
      await page.goto(pathToFileURL(makeReport(report)).href);
      assert.deepEqual(await violations(page.mainFrame()), []);
      await page.close();
    });
  }
});

test("every table's row of headings is a thead, which print repeats on each page", async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(makeReport(reports[1])).href);
  const bare = await page.$$eval("table", (tables) => tables
    .filter((table) => table.tHead === null &&
                       Array.from(table.rows[0].cells).every((cell) => cell.tagName === "TH"))
    .map((table) => table.rows[0].textContent.slice(0, 40)));
  assert.deepEqual(bare, []);
  await page.close();
});

// The web page, pressed from the keyboard as a reader without a mouse would.
test("the web page: its width, axe-core, the focus after Profile, a console without errors",
  async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on("console", (line) => {
      if (line.type() === "error") errors.push(line.text());
    });
    page.on("pageerror", (error) => errors.push(error.message));
    await page.setViewport(phone);
    await page.goto(pathToFileURL(pageHtml).href);
    await page.waitForFunction(() => document.getElementById("status").textContent === "Ready.",
                               { timeout: 60000 });
    assert.deepEqual(await widths(page.mainFrame()), { scroll: 390, client: 390, wider: [] });
    assert.deepEqual(await violations(page.mainFrame()), []);

    await page.$eval("#text", (box, text) => {
      box.value = text;
    }, fs.readFileSync(path.join(examples, "ca01.txt"), "latin1"));
    await page.focus("#profile");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => {
      const form = document.getElementById("run-form");
      return form.dataset.complete !== undefined && form.dataset.complete === form.dataset.presses;
    }, { timeout: 60000 });
    assert.equal(await page.evaluate(() => document.activeElement.id), "results-heading");
    assert.deepEqual(errors, []);

    assert.deepEqual(await widths(page.mainFrame()), { scroll: 390, client: 390, wider: [] });
    const frame = await (await page.$("#report")).contentFrame();
    const report = await widths(frame);
    assert.deepEqual(report.wider, []);
    assert.ok(report.scroll <= report.client, `the report in the page is ${report.scroll} px wide`);
    // The frame runs no script, axe-core's neither: the report is checked on its own above.
    assert.deepEqual(await violations(page.mainFrame()), []);

    // Printed, the report in the page opens its closed sections by its print rule alone.
    await page.emulateMediaType("print");
    const closed = await frame.$$eval("details:not([open])", (all) =>
      all.map((d) => d.lastElementChild.getBoundingClientRect().height > 0));
    assert.ok(closed.length > 0);
    assert.ok(closed.every(Boolean), "every closed section prints open");
    await page.emulateMediaType("screen");

    // A press the lists stop gives its message, and the focus back to Profile.
    const lists = path.join(scratch, "BASEWRD2.txt");
    fs.writeFileSync(lists, "CAT 0\n");
    await (await page.$("#list-files")).uploadFile(lists);
    await page.waitForFunction(() => document.querySelectorAll("#list-list li").length === 1);
    await page.focus("#profile");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => {
      const form = document.getElementById("run-form");
      return form.dataset.complete !== form.dataset.presses;
    }, { timeout: 60000 });
    assert.match(await page.$eval("#message", (box) => box.textContent), /BASEWRD1.txt not found/);
    assert.equal(await page.evaluate(() => document.activeElement.id), "profile");
    assert.deepEqual(errors, []);
    await page.close();
  });
