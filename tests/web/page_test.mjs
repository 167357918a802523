// The web page in a real browser: Debian's Chromium, headless, driven through the DevTools
// protocol. The page is loaded from a file URL as a reader would open it; texts and lists are
// dropped on it; its figures and its saved JSON must be the command line's for the same inputs.
//
//   node page_test.mjs KESTROM_BIN PAGE_HTML FIXTURES_DIR PDF_MAKER
// PDF_MAKER is make-test-pdf, which draws a PDF as the document tests do.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";

import puppeteer from "puppeteer-core";

const [kestromBin, pageHtml, fixtures, pdfMaker] = process.argv.slice(2);
// bench/documents.py writes a PDF of a text's lines, in Windows-1252 (as the benchmarks do).
const bench = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "bench");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const inputs = path.join(fixtures, "report", "names");
const texts = ["a.txt", "b.txt"];
const lists = ["BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt"];
const supplement = "marginal.txt";

let browser;
let page;
let downloads;
let cli;

// The command line over the inputs laid out as the page lays them out: the texts in the run's
// folder, the lists in lists/, the supplementary list in supplements/.
function runCommandLine() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kestrom-web-cli-"));
  fs.mkdirSync(path.join(dir, "lists"));
  fs.mkdirSync(path.join(dir, "supplements"));
  fs.mkdirSync(path.join(dir, "out"));
  for (const name of texts) fs.copyFileSync(path.join(inputs, name), path.join(dir, name));
  for (const name of lists) fs.copyFileSync(path.join(inputs, name), path.join(dir, "lists", name));
  fs.copyFileSync(path.join(inputs, supplement), path.join(dir, "supplements", supplement));
  const stdout = execFileSync(kestromBin, [
    "-d", "lists/", "--supplement", `supplements/${supplement}`, "-o", "out/results_kestrom.txt",
    "--json", "out/report.json", "--yes", ...texts,
  ], { cwd: dir, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  const result = {
    coverage: stdout.split("\n").filter((line) => line.startsWith("Coverage ")),
    results: fs.readFileSync(path.join(dir, "out", "results_kestrom.txt"), "latin1"),
    json: fs.readFileSync(path.join(dir, "out", "report.json"), "utf8"),
  };
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

// The WORD LIST table of a results file: name, tokens, token %, types, type %, families.
function resultsSummary(text) {
  const rows = [];
  const lines = text.split(/\r?\n/);
  let at = lines.findIndex((line) => line.startsWith("WORD LIST"));
  assert.ok(at >= 0, "the results file has a WORD LIST table");
  for (++at; at < lines.length; ++at) {
    const line = lines[at];
    if (line.trim() === "") continue;
    const total = line.match(/^Total\s+(\d+)\s+(\d+)\s+(\d+)/);
    if (total) {
      rows.push({ name: "Total", tokens: +total[1], types: +total[2], families: +total[3] });
      break;
    }
    const row = line.match(/^(.*?)\s+(\d+)\/\s*([\d.]+)\s+(\d+)\/\s*([\d.]+)\s+(\S+)/);
    assert.ok(row, `a row of the WORD LIST table: ${line}`);
    rows.push({
      name: row[1], tokens: +row[2], tokenPercent: row[3], types: +row[4], typePercent: row[5],
      families: /^\d+$/.test(row[6]) ? +row[6] : null,
    });
  }
  return rows;
}

function masked(jsonText) {
  const report = JSON.parse(jsonText);
  report.date = "(masked)";
  return report;
}

// A .docx whose one paragraph is text, zipped by Python's zipfile.
function wordDocument(text) {
  const script = [
    "import io, sys, zipfile",
    "out = io.BytesIO()",
    "with zipfile.ZipFile(out, 'w') as z:",
    "    z.writestr('[Content_Types].xml', '<Types/>')",
    "    z.writestr('word/document.xml', '<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>'",
    "               + sys.argv[1] + '</w:t></w:r></w:p></w:body></w:document>')",
    "sys.stdout.buffer.write(out.getvalue())",
  ].join("\n");
  return execFileSync("python3", ["-c", script, text]);
}

// The PDF that make-test-pdf draws: each line "X Y TEXT" draws TEXT at x, y; "\f" a new page.
function drawnPdf(lines, password) {
  return execFileSync(pdfMaker, password ? [password] : [],
                      { input: lines.map((line) => line + "\n").join("") });
}

// A .docx, an .odt, an .epub, an .html page and a PDF holding the same text, a paragraph a line,
// zipped by Python's zipfile; the PDF a line a line, by bench/documents.py. The page is in
// Windows-1252, as its meta element says.
function documents(text) {
  const script = [
    "import io, json, sys, zipfile",
    "from xml.sax.saxutils import escape",
    "sys.path.insert(0, sys.argv[2])",
    "import documents",
    "class Bytes:",
    "    def write_bytes(self, data):",
    "        self.data = data",
    "pdf = Bytes()",
    "documents.write_pdf(sys.argv[1].split('\\n'), pdf)",
    "lines = [escape(line) for line in sys.argv[1].split('\\n')]",
    "def pack(members):",
    "    out = io.BytesIO()",
    "    with zipfile.ZipFile(out, 'w') as z:",
    "        for name, body in members:",
    "            method = zipfile.ZIP_STORED if name == 'mimetype' else zipfile.ZIP_DEFLATED",
    "            z.writestr(zipfile.ZipInfo(name), body.encode('utf-8'), compress_type=method)",
    "    return out.getvalue().hex()",
    "W = 'xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"'",
    "ODF = ('xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" '",
    "       'xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"')",
    "body = ''.join('<p>' + line + '</p>' for line in lines)",
    "xhtml = ('<?xml version=\"1.0\" encoding=\"utf-8\"?>'",
    "         '<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>' + body + '</body></html>')",
    "docx = pack([('[Content_Types].xml', '<Types/>'), ('word/document.xml',",
    "    '<w:document ' + W + '><w:body>' + ''.join(",
    "        '<w:p><w:r><w:t>' + line + '</w:t></w:r></w:p>' for line in lines) +",
    "    '</w:body></w:document>')])",
    "odt = pack([('mimetype', 'application/vnd.oasis.opendocument.text'), ('content.xml',",
    "    '<office:document-content ' + ODF + '><office:body><office:text>' + ''.join(",
    "        '<text:p>' + line + '</text:p>' for line in lines) +",
    "    '</office:text></office:body></office:document-content>')])",
    "epub = pack([('mimetype', 'application/epub+zip'), ('META-INF/container.xml',",
    "    '<container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>'",
    "    '<rootfile full-path=\"OEBPS/book.opf\"/></rootfiles></container>'),",
    "    ('OEBPS/book.opf', '<package xmlns=\"http://www.idpf.org/2007/opf\"><manifest>'",
    "     '<item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>'",
    "     '<spine><itemref idref=\"c\"/></spine></package>'),",
    "    ('OEBPS/c.xhtml', xhtml)])",
    "html = ('<html><head><meta charset=\"windows-1252\"><title>Story</title></head><body>'",
    "        + body + '</body></html>').encode('cp1252').hex()",
    "print(json.dumps({'docx': docx, 'odt': odt, 'epub': epub, 'html': html,",
    "                  'pdf': pdf.data.hex()}))",
  ].join("\n");
  const hex = JSON.parse(execFileSync("python3", ["-B", "-c", script, text, bench],
                                      { encoding: "utf8" }));
  return Object.fromEntries(Object.entries(hex).map(([kind, bytes]) =>
    [kind, Buffer.from(bytes, "hex")]));
}

// The command line over one document against the fixture lists: its coverage lines, its JSON and
// its HTML report; or, when it leaves the document out, what it says (its output and errors).
function runDocument(name, bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "kestrom-web-doc-"));
  fs.mkdirSync(path.join(dir, "lists"));
  for (const list of lists) fs.copyFileSync(path.join(inputs, list), path.join(dir, "lists", list));
  fs.writeFileSync(path.join(dir, name), bytes);
  const run = spawnSync(kestromBin, [
    "-d", "lists/", "-o", "results_kestrom.txt", "--json", "report.json", "--html", "report.html",
    "--yes", name,
  ], { cwd: dir, encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  const result = run.status === 0 ? {
    coverage: run.stdout.split("\n").filter((line) => line.startsWith("Coverage ")),
    json: fs.readFileSync(path.join(dir, "report.json"), "utf8"),
    html: fs.readFileSync(path.join(dir, "report.html"), "utf8"),
  } : { says: run.stdout + run.stderr };
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

// The lines of the first text of an HTML report, as its coloured text shows them.
function reportLines(html) {
  return page.evaluate((html) => {
    const doc = new DOMParser().parseFromString(html, "text/html");
    const text = doc.querySelector("#texts ~ details .text");
    return text ? text.textContent.replace(/\n$/, "").split("\n") : [];
  }, html);
}

// A drop of files on one of the page's zones, as a reader's drag from the file manager makes it.
async function drop(zone, files) {
  const payload = files.map((file) => ({
    name: file.name, base64: Buffer.from(file.bytes).toString("base64"),
  }));
  await page.evaluate((zone, payload) => {
    const transfer = new DataTransfer();
    for (const file of payload) {
      const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], file.name));
    }
    const target = document.getElementById(zone);
    for (const type of ["dragenter", "dragover", "drop"]) {
      target.dispatchEvent(
        new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, zone, payload);
}

function fixtureFiles(names) {
  return names.map((name) => ({ name, bytes: fs.readFileSync(path.join(inputs, name)) }));
}

async function openPage() {
  await page.goto(pathToFileURL(pageHtml).href);
  await page.waitForFunction(() => document.getElementById("status").textContent === "Ready.",
                             { timeout: 60000 });
}

// Presses Profile and waits for the run to end, in results or in a message.
async function profile() {
  const presses = () => page.$eval("#run-form", (form) => Number(form.dataset.presses || 0));
  const before = await presses();
  await page.click("#profile");
  await page.waitForFunction(
    (before) => Number(document.getElementById("run-form").dataset.presses || 0) > before,
    { timeout: 60000 }, before);
  // A press that profiled shows its report, whole.
  await page.waitForFunction(() => {
    const form = document.getElementById("run-form");
    return document.getElementById("results").hidden ||
           form.dataset.complete === form.dataset.presses;
  }, { timeout: 60000 });
}

async function message() {
  return page.$eval("#message", (box) => (box.hidden ? "" : box.textContent));
}

before(async () => {
  cli = runCommandLine();
  downloads = fs.mkdtempSync(path.join(os.tmpdir(), "kestrom-web-downloads-"));
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu"],
  });
  page = await browser.newPage();
  page.on("pageerror", (error) => console.error("page error:", error.message));
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await openPage();
});

after(async () => {
  if (browser) await browser.close();
  if (downloads) fs.rmSync(downloads, { recursive: true, force: true });
});

test("the page offers the shipped sets and starts with the graded one", async () => {
  const sets = await page.$$eval("#set option", (options) =>
    options.map((option) => [option.value, option.selected]));
  assert.deepEqual(sets, [["ngsl", false], ["open-25", true]]);
});

test("two dropped texts against dropped lists give the command line's figures", async () => {
  await drop("text-drop", fixtureFiles(texts));
  await drop("list-drop", fixtureFiles(lists));
  await drop("supplement-drop", fixtureFiles([supplement]));
  assert.equal(await page.$eval("#lists-own", (radio) => radio.checked), true);
  await profile();
  assert.equal(await page.$eval("#results", (section) => section.hidden), false);
  // The bytes the engine read moved the bar to the end of the scan, 90% of a press.
  assert.ok(Math.abs((await page.$eval("#progress", (bar) => bar.value)) - 0.9) < 1e-6);

  // Both coverage figures, as the command line's closing line gives them.
  const coverage = await page.$$eval("#coverage p", (lines) => lines.map((p) => p.textContent));
  assert.deepEqual(coverage, cli.coverage);

  // The report the page shows is the whole report, its coloured texts last.
  const frame = await (await page.$("#report")).contentFrame();
  assert.deepEqual(
    await frame.$$eval("#texts ~ details > summary", (s) => s.map((e) => e.textContent)),
    ["F1 a.txt", "F2 b.txt"]);

  // Its summary against the results file's WORD LIST table.
  const shown = await frame.$$eval("#summary ~ table:not(.coverage) tr[class]", (rows) =>
    rows.map((row) => ({
      kind: row.className,
      cells: Array.from(row.children, (cell) => cell.textContent.trim()),
    })));
  const expected = resultsSummary(cli.results);
  const listed = shown.filter((row) => row.kind === "list" || row.kind === "supplementary");
  assert.equal(listed.length, lists.length + 1);
  listed.forEach((row, k) => {
    const want = expected[k];
    assert.deepEqual(
      [+row.cells[1], row.cells[2], +row.cells[5], row.cells[6], +row.cells[7]],
      [want.tokens, want.tokenPercent, want.types, want.typePercent, want.families],
      `row ${row.cells[0]}`);
  });
  // The results file counts the names found among the words in no list.
  const rest = shown.filter((row) => row.kind === "names" || row.kind === "none");
  const none = expected[lists.length + 1];
  assert.equal(rest.reduce((sum, row) => sum + +row.cells[1], 0), none.tokens);
  assert.equal(rest.reduce((sum, row) => sum + +row.cells[5], 0), none.types);
  const total = shown.find((row) => row.kind === "total");
  const want = expected.find((row) => row.name === "Total");
  assert.deepEqual([+total.cells[1], +total.cells[5], +total.cells[7]],
                   [want.tokens, want.types, want.families]);
});

test("the saved JSON is the command line's, but for the date", async () => {
  await page.click("#save-json");
  const saved = path.join(downloads, "a_kestrom.json");
  for (let waited = 0; !fs.existsSync(saved) && waited < 10000; waited += 100)
    await new Promise((resolve) => setTimeout(resolve, 100));
  assert.ok(fs.existsSync(saved), "the JSON was saved as a_kestrom.json");
  assert.deepEqual(masked(fs.readFileSync(saved, "utf8")), masked(cli.json));
});

// Profiles the document on a fresh page against the fixture lists, dropped or by the file
// choice, and checks that the page's coverage lines, saved JSON and the lines of its report's
// text are the command line's; returns those lines.
async function profileDocument(name, bytes, choose) {
  const cli = runDocument(name, bytes);
  assert.ok(cli.json, `the command line profiled ${name}: ${cli.says}`);
  await openPage();
  await drop("list-drop", fixtureFiles(lists));
  if (choose) {
    const chosen = path.join(downloads, name);
    fs.writeFileSync(chosen, bytes);
    await (await page.$("#text-files")).uploadFile(chosen);
  } else {
    await drop("text-drop", [{ name, bytes }]);
  }
  await page.waitForFunction(() => document.querySelectorAll("#text-list li").length === 1);
  await profile();
  assert.equal(await message(), "");
  const coverage = await page.$$eval("#coverage p", (lines) => lines.map((p) => p.textContent));
  assert.deepEqual(coverage, cli.coverage);
  const frame = await (await page.$("#report")).contentFrame();
  const lines = await reportLines(await frame.content());
  assert.deepEqual(lines, await reportLines(cli.html));
  const stem = name.replace(/\.[^.]*$/, "");
  const saved = path.join(downloads, `${stem}_kestrom.json`);
  fs.rmSync(saved, { force: true });
  await page.click("#save-json");
  for (let waited = 0; !fs.existsSync(saved) && waited < 10000; waited += 100)
    await new Promise((resolve) => setTimeout(resolve, 100));
  assert.deepEqual(masked(fs.readFileSync(saved, "utf8")), masked(cli.json));
  return lines;
}

test("each kind of document, dropped or chosen, gives the command line's figures", async (t) => {
  const text = "The cat sat with Aisha on the mat.\nOkafor’s café was hot; the dog ran to Lagos.";
  for (const [kind, bytes] of Object.entries(documents(text))) {
    await t.test(`a .${kind}`, async () => {
      // One of them by the file choice, the rest by drop.
      const lines = await profileDocument(`story.${kind}`, bytes, kind === "odt");
      assert.deepEqual(lines, text.split("\n"));
    });
  }
});

test("a PDF's lines and hyphens are the command line's", async (t) => {
  const cases = [
    {
      name: "a word hyphenated inside a page, joined as poppler joins it",
      draw: ["72 760 The exam-", "72 746 ple of a cat."],
      lines: ["The example of a cat."],
    },
    {
      name: "a word hyphenated across pages, joined where the word occurs elsewhere",
      draw: ["72 760 An example of a long exam-", "\f", "72 760 ple here.", "\f",
             "72 760 A well-", "\f", "72 760 known fact."],
      lines: ["An example of a long example", "here.", "A well-", "known fact."],
    },
    {
      name: "pieces of one line drawn apart and out of order, and a block set apart",
      draw: ["118 760 sat on", "72 760 The cat", "72 746 the mat. An exam-", "72 700 ple",
             "72 686 of an example."],
      lines: ["The cat sat on", "the mat. An exam-", "", "ple", "of an example."],
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      assert.deepEqual(await profileDocument("drawn.pdf", drawnPdf(c.draw)), c.lines);
    });
  }
});

test("a pasted text stays in the box after a run", async () => {
  await page.evaluate(() => {
    document.getElementById("text").value = "";
  });
  await page.type("#text", "The cat sat on the mat.");
  await profile();
  assert.equal(await page.$eval("#text", (box) => box.value), "The cat sat on the mat.");
  const coverage = await page.$$eval("#coverage p", (lines) => lines.map((p) => p.textContent));
  assert.equal(coverage.length, 1);
});

test("bad inputs give a message on the page", async (t) => {
  const cases = [
    {
      name: "a base word file whose first line is a member of no family",
      lists: [{ name: "BASEWRD1.txt", bytes: Buffer.from("\tCATS 0\nCAT 0\n") }],
      text: "The cats sat.",
      says: "Member word in basewrd file has no associated headword! Skipping line: 1",
    },
    {
      name: "a set.json that is not JSON",
      lists: [{ name: "BASEWRD1.txt", bytes: Buffer.from("CAT 0\n") },
              { name: "set.json", bytes: Buffer.from("{ not json") }],
      text: "The cat sat.",
      says: "The lists cannot be used",
    },
    {
      name: "lists without BASEWRD1.txt",
      lists: [{ name: "BASEWRD2.txt", bytes: Buffer.from("CAT 0\n") }],
      text: "The cat sat.",
      says: "BASEWRD1.txt not found",
    },
    { name: "an empty text", lists: [], text: "", says: "Nothing to profile" },
    {
      name: "a Word document whose XML is broken",
      lists: [],
      texts: [{ name: "letter.docx", bytes: wordDocument("The cat <sat.") }],
      text: "",
      says: "letter.docx cannot be read: malformed XML in word/document.xml",
    },
    {
      name: "a PDF without text",
      lists: [],
      texts: [{ name: "scan.pdf", bytes: drawnPdf([]) }],
      text: "",
      says: "scan.pdf cannot be read: no text layer",
    },
    {
      name: "an encrypted PDF",
      lists: [],
      texts: [{ name: "locked.pdf", bytes: drawnPdf(["72 760 Secret words."], "secret") }],
      text: "",
      says: "locked.pdf cannot be read: an encrypted PDF that needs a password",
    },
    {
      name: "a damaged PDF",
      lists: [],
      texts: [{ name: "cut.pdf", bytes: Buffer.from("%PDF-1.4\n1 0 obj\n<<") }],
      text: "",
      says: "cut.pdf cannot be read: a damaged PDF",
    },
    {
      name: "a folder chosen as a text",
      lists: [],
      text: "The cat sat.",
      folder: "letters.txt",
      says: "letters.txt cannot be read",
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      await openPage();
      if (c.lists.length > 0) await drop("list-drop", c.lists);
      if (c.texts) {
        await drop("text-drop", c.texts);
        await page.waitForFunction(() => document.querySelectorAll("#text-list li").length === 1);
      }
      if (c.folder) {
        const folder = path.join(downloads, c.folder);
        fs.mkdirSync(folder);
        await (await page.$("#text-files")).uploadFile(folder);
        await page.waitForFunction(() => document.querySelectorAll("#text-list li").length === 1);
      }
      await page.type("#text", c.text);
      await profile();
      assert.match(await message(), new RegExp(c.says.replace(/[!.]/g, "\\$&")));
      // A document left out is left out by the command line in the same words.
      for (const text of c.texts || []) assert.match(runDocument(text.name, text.bytes).says,
                                                     new RegExp(c.says.replace(/[!.]/g, "\\$&")));
      assert.equal(await page.$eval("#text", (box) => box.value), c.text);
    });
  }
});

test("a second press while the first gathers its files is refused", async () => {
  await openPage();
  // The page hands the worker one job a press: count them.
  await page.evaluate(() => {
    const post = Worker.prototype.postMessage;
    window.kestromJobs = 0;
    Worker.prototype.postMessage = function (message, transfer) {
      if (message && message.type === "run") ++window.kestromJobs;
      return post.call(this, message, transfer);
    };
  });
  const presses = () => page.$eval("#run-form", (form) => Number(form.dataset.presses || 0));

  // A press refused by a message leaves the next one free.
  await profile();
  assert.match(await message(), /Nothing to profile/);

  await page.type("#text", "The cat sat on the mat.");
  const before = await presses();
  // Both clicks in one task: the second comes while the first still awaits its files.
  await page.evaluate(() => {
    document.getElementById("profile").click();
    document.getElementById("profile").click();
  });
  await page.waitForFunction(() => {
    const form = document.getElementById("run-form");
    return form.dataset.complete === form.dataset.presses;
  }, { timeout: 60000 });
  assert.equal(await page.evaluate(() => window.kestromJobs), 1);
  assert.equal(await presses(), before + 1);
});
