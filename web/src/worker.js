// The page's worker: puts the texts and lists it is sent in the in-memory file system, runs the
// press through the engine and sends back the outcome and the reports. Runs inside
// kestromEngine, after the Emscripten module that defines createKestrom.
"use strict";

const RUN_FOLDER = "/run";
const OUT_FOLDER = "/out";
// The page texts of the press's PDFs, as pdf.js reads them.
const PDF_FOLDER = "/pdf";

let engine = null;
// Digests of the shipped lists, by path: they never change.
const shippedDigests = new Map();
// How far the scan has come, for the progress bar: the texts' sizes.
let scan = null;

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

function removeTree(path) {
  const FS = engine.FS;
  if (!FS.analyzePath(path).exists) return;
  for (const name of FS.readdir(path)) {
    if (name === "." || name === "..") continue;
    const child = path + "/" + name;
    if (FS.isDir(FS.stat(child).mode)) removeTree(child);
    else FS.unlink(child);
  }
  FS.rmdir(path);
}

// The in-memory file system grows a file being written by an eighth at a time past a megabyte,
// copying it each time; the reports of a large run grow by doubling instead.
function growFilesByDoubling(FS) {
  const MEMFS = FS.filesystems.MEMFS;
  const expand = MEMFS.expandFileStorage;
  MEMFS.expandFileStorage = (node, capacity) => {
    const had = node.contents ? node.contents.length : 0;
    if (capacity > had) expand(node, Math.max(capacity, had * 2));
  };
}

// "" where the browser withholds Web Crypto (a page served over plain HTTP from another
// machine): the reports then leave the lists' digests empty.
async function sha256hex(bytes) {
  if (!self.crypto || !crypto.subtle) return "";
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// Writes the files into folder (relative to the run's folder) and notes their digests under the
// paths the run will name them by.
async function putFiles(folder, files, withDigests) {
  const FS = engine.FS;
  const names = [];
  for (const file of files) {
    const bytes = new Uint8Array(file.data);
    const path = folder ? folder + "/" + file.name : file.name;
    FS.writeFile(RUN_FOLDER + "/" + path, bytes, { canOwn: true });
    if (withDigests) noteDigest(path, await sha256hex(bytes));
    names.push(path);
  }
  return names;
}

function noteDigest(path, hex) {
  engine.ccall("kestrom_notedigest", null, ["string", "string"], [path, hex]);
}

async function noteShippedDigests(setName) {
  const FS = engine.FS;
  const folder = "/share/kestrom/lists/" + setName + "/";
  for (const name of FS.readdir(folder)) {
    const path = folder + name;
    if (name === "." || name === ".." || FS.isDir(FS.stat(path).mode)) continue;
    if (!shippedDigests.has(path)) shippedDigests.set(path, await sha256hex(FS.readFile(path)));
    noteDigest(path, shippedDigests.get(path));
  }
}

// ---------------------------------------------------------------------------------------------
// PDF files, read by pdf.js in this worker, its own worker's code run here as well. The engine
// takes the text of each page as lines, laid out as the command line's poppler lays out a page of
// one column.

// pdf.js, whose script's bytes kestromPdfjs (before this script in kestromEngine) holds, run when
// the first PDF comes, so that the page and the worker start nearly as fast as without it.
function pdfjs() {
  if (!self.pdfjsLib) {
    const bytes = Uint8Array.from(kestromPdfjs, (c) => c.charCodeAt(0));
    const url = URL.createObjectURL(new Blob([bytes], { type: "text/javascript;charset=utf-8" }));
    try {
      importScripts(url);
    } finally {
      URL.revokeObjectURL(url);
    }
  }
  return self.pdfjsLib;
}

// Whether bytes are a PDF, as the engine tells one: by "%PDF-" at the start.
function isPdf(bytes) {
  return bytes.length >= 5 && String.fromCharCode(...bytes.subarray(0, 5)) === "%PDF-";
}

// Between two lines, a gap of more than this many font sizes, from the lower edge of one to the
// upper edge of the next, starts a new block of text, which poppler sets apart by a blank line.
const BLOCK_GAP = 2.5;
// Words that stand apart by more than this many font sizes have a space between them.
const WORD_GAP = 0.1;

// The lines of a page's text content (getTextContent): a line per baseline (or where pdf.js
// ends one), its pieces in their order along it, a space between two that stand apart, blanks
// as one space; a blank line before a block of text set apart, or one that goes back up the
// page (the next column); and, within a block, a word broken by a hyphen at a line's end joined
// with the start of the next line, as poppler joins it.
function pageLines(content) {
  const drawn = [];
  let line = null; // its pieces, baseline, largest font size and upper and lower edges
  let ended = false; // whether pdf.js ended the line with the last piece
  const close = () => {
    if (!line) return;
    // Left to right, but for text read right to left, whose pieces pdf.js gives in order.
    if (!line.pieces.some((piece) => piece.rtl)) line.pieces.sort((p, q) => p.x - q.x);
    let text = "";
    let end = -Infinity;
    for (const piece of line.pieces) {
      if (piece.x - end > WORD_GAP * piece.size && !/\s$/.test(text) && !/^\s/.test(piece.str))
        text += " ";
      text += piece.str;
      end = piece.x + piece.width;
    }
    line.text = text.replace(/\s+/g, " ").trim();
    if (line.text !== "") drawn.push(line);
    line = null;
  };
  for (const item of content.items) {
    if (typeof item.str !== "string") continue; // marked content
    // Pieces of blanks alone (the spaces pdf.js puts between pieces) are left out: the gaps
    // give the spaces.
    if (item.str.trim() !== "") {
      const [, , c, d, x, y] = item.transform;
      const size = Math.hypot(c, d) || item.height || 1;
      const style = content.styles[item.fontName] || {};
      if (line && (ended || Math.abs(y - line.y) > size / 2)) close();
      if (!line) line = { pieces: [], y, size, top: y, bottom: y };
      line.pieces.push({ str: item.str, x, width: item.width, size, rtl: item.dir === "rtl" });
      line.size = Math.max(line.size, size);
      line.top = Math.max(line.top, y + (style.ascent || 0.8) * size);
      line.bottom = Math.min(line.bottom, y + (style.descent || -0.2) * size);
    }
    ended = item.hasEOL || (ended && item.str.trim() === "");
  }
  close();
  const lines = [];
  drawn.forEach((next, k) => {
    const above = drawn[k - 1];
    const apart = above && (above.bottom - next.top > BLOCK_GAP * above.size ||
                            next.top > above.top + above.size);
    if (apart) lines.push("");
    const last = lines.length - 1;
    if (above && !apart && lines[last].endsWith("-"))
      lines[last] = lines[last].slice(0, -1) + next.text;
    else lines.push(next.text);
  });
  return lines;
}

// What pdf.js reads of the PDF in bytes: the lines of each page, or why it cannot be read,
// "encrypted" (it needs a password) or "damaged". A page it cannot read is left out, as the
// command line leaves out one that poppler cannot. reading(page, pages) says how far it is.
async function readPdf(bytes, reading) {
  const task = pdfjs().getDocument({
    data: bytes,
    isEvalSupported: false,
    disableFontFace: true,
    verbosity: pdfjs().VerbosityLevel.ERRORS,
  });
  try {
    let pdf;
    try {
      pdf = await task.promise;
    } catch (error) {
      return { problem: error && error.name === "PasswordException" ? "encrypted" : "damaged" };
    }
    const pages = [];
    for (let number = 1; number <= pdf.numPages; ++number) {
      reading(number, pdf.numPages);
      try {
        const page = await pdf.getPage(number);
        pages.push(pageLines(await page.getTextContent()).join("\n"));
        page.cleanup();
      } catch (error) {
        pages.push("");
      }
    }
    return { pages };
  } finally {
    await task.destroy();
  }
}

// Reads the job's PDFs, leaves their page texts in PDF_FOLDER and notes them, or why they cannot
// be read, for the engine; returns the size of each text (its page texts' for a PDF).
async function readPdfs(texts) {
  const FS = engine.FS;
  const sizes = [];
  let posted = 0;
  for (const [k, text] of texts.entries()) {
    const bytes = new Uint8Array(text.data);
    sizes.push(bytes.length);
    if (!isPdf(bytes)) continue;
    // pdf.js takes the bytes it is given away from this worker: the press reads its own copy.
    const read = await readPdf(bytes.slice(), (page, pages) => {
      const now = performance.now();
      if (page > 1 && now - posted < 100) return;
      posted = now;
      post({ type: "progress", fraction: 0, file: k + 1, scanning: true, page, pages });
    });
    let pages = "";
    if (read.pages) {
      pages = `${PDF_FOLDER}/${k + 1}.txt`;
      FS.writeFile(pages, read.pages.join("\f"));
      sizes[k] = FS.stat(pages).size;
    }
    engine.ccall("kestrom_notepdf", null, ["string", "string", "string"],
                 [text.name, pages, read.problem || ""]);
  }
  return sizes;
}

// bytes of text number text (0 for the first) are read: the scan of a text ends once all its
// bytes are, and that of the last text ends the scan.
self.kestromProgress = (text, bytes) => {
  if (!scan) return;
  let done = 0;
  for (let k = 0; k < scan.texts.length && k < text; ++k) done += scan.texts[k].size;
  const at = scan.texts[text];
  if (at) done += Math.min(bytes, at.size);
  const file = text + 1;
  const ended = at !== undefined && bytes >= at.size;
  // The scan is most of a press; the lists, the sort and the reports are the rest.
  const fraction = Math.max(scan.fraction, scan.total > 0 ? (0.9 * done) / scan.total : 0);
  const scanning = !(ended && file === scan.texts.length) && scan.scanning;
  const now = performance.now();
  if (scanning === scan.scanning && file === scan.file && now - scan.posted < 100) return;
  scan.file = file;
  scan.posted = now;
  scan.fraction = fraction;
  scan.scanning = scanning;
  post({ type: "progress", fraction, file, scanning });
};

async function run(job) {
  const FS = engine.FS;
  removeTree(RUN_FOLDER);
  removeTree(OUT_FOLDER);
  removeTree(PDF_FOLDER);
  FS.mkdir(RUN_FOLDER);
  FS.mkdir(OUT_FOLDER);
  FS.mkdir(PDF_FOLDER);
  FS.chdir(RUN_FOLDER);

  const request = {
    texts: [],
    forms: job.options.forms,
    sort: job.options.sort,
    names: job.options.names,
    setsupplements: job.options.setSupplements,
    supplements: [],
    outfolder: OUT_FOLDER + "/",
  };
  const sizes = await readPdfs(job.texts);
  scan = { texts: [], total: 0, file: 0, posted: 0, fraction: 0, scanning: true };
  for (const size of sizes) {
    scan.texts.push({ size });
    scan.total += size;
  }
  request.texts = await putFiles("", job.texts, false);
  if (job.lists.set) {
    request.listset = job.lists.set;
    await noteShippedDigests(job.lists.set);
  } else {
    FS.mkdir(RUN_FOLDER + "/lists");
    await putFiles("lists", job.lists.files, true);
    request.listfolder = "lists/";
  }
  if (job.supplements.length > 0) {
    FS.mkdir(RUN_FOLDER + "/supplements");
    request.supplements = await putFiles("supplements", job.supplements, true);
  }

  const started = performance.now();
  const answer = engine.ccall("kestrom_run", "string", ["string"], [JSON.stringify(request)]);
  const outcome = JSON.parse(answer);
  outcome.seconds = (performance.now() - started) / 1000;
  scan = null;

  const files = {};
  const transfer = [];
  const read = (key, path) => {
    if (!path || !(outcome.written || []).includes(path)) return;
    const bytes = FS.readFile(path);
    files[key] = bytes;
    transfer.push(bytes.buffer);
  };
  read("results", outcome.results);
  read("html", OUT_FOLDER + "/report.html");
  read("json", OUT_FOLDER + "/report.json");
  read("csv", OUT_FOLDER + "/report.csv");
  // The texts are the page's own; the run's copies go.
  FS.chdir("/");
  removeTree(RUN_FOLDER);
  removeTree(OUT_FOLDER);
  removeTree(PDF_FOLDER);
  post({ type: "done", outcome, files }, transfer);
}

self.onmessage = (event) => {
  const job = event.data;
  if (job.type !== "run") return;
  run(job).catch((error) => {
    scan = null;
    const text = String(error && error.message ? error.message : error);
    // The engine stopped for good (out of memory, say): the page starts a new worker.
    const fatal = error instanceof WebAssembly.RuntimeError;
    post({
      type: "done",
      outcome: {
        status: 1,
        errors: [fatal ? `The profiler stopped (${text}); it has been started again. A text ` +
                         "this large may need more memory than the browser gives a page."
                       : text],
      },
      files: {},
      restart: fatal,
    });
  });
};

// V8 runs a WebAssembly function in its baseline code until the function has been busy for a
// while, and never switches in the middle of a call, so the core's long calls (the sort, the
// reports) would run the reader's first press in baseline code, several times slower. One quiet
// press over a shipped set's own lists, as soon as the engine is up, gets them optimised code.
function warmUp(set) {
  const FS = engine.FS;
  const folder = "/share/kestrom/lists/" + set + "/";
  const texts = FS.readdir(folder).filter((name) => name.startsWith("BASEWRD"))
    .map((name) => folder + name);
  removeTree(RUN_FOLDER);
  removeTree(OUT_FOLDER);
  FS.mkdir(RUN_FOLDER);
  FS.mkdir(OUT_FOLDER);
  FS.chdir(RUN_FOLDER);
  engine.ccall("kestrom_run", "string", ["string"],
               [JSON.stringify({ texts, listset: set, outfolder: OUT_FOLDER + "/" })]);
  FS.chdir("/");
  removeTree(RUN_FOLDER);
  removeTree(OUT_FOLDER);
}

createKestrom({
  print: () => {},
  printErr: (text) => console.warn(text),
}).then(
  (module) => {
    engine = module;
    growFilesByDoubling(engine.FS);
    const sets = JSON.parse(engine.ccall("kestrom_listsets", "string", [], []));
    post({ type: "ready", sets: sets.sets, errors: sets.errors });
    if (sets.sets.length > 0) {
      const started = performance.now();
      warmUp(sets.sets[0].name);
      post({ type: "warm", seconds: (performance.now() - started) / 1000 });
    }
  },
  (error) => post({ type: "failed", error: String(error) }),
);
