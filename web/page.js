// The kestrom page: gathers the texts, the lists and the options, hands them to the worker that
// runs the profiler, and shows what comes back: the HTML report, the coverage lines, messages,
// and the files to save. Nothing leaves the browser.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);

  const state = {
    texts: [], // File objects, in the order added
    lists: [],
    supplements: [],
    sets: [],
    running: false,
    saved: null, // the last run's files and their names
  };

  // ---------------------------------------------------------------------------------------------
  // The worker. A page opened from a file may load scripts from its folder but not start a
  // worker from one, so the worker is started from the engine's source.

  let worker = null;

  function startWorker() {
    if (typeof kestromEngine !== "function") {
      showMessage("The profiler (kestrom-engine.js) is missing beside this page; " +
                  "build it with make web.");
      setStatus("Not ready.");
      return;
    }
    const source = "(" + kestromEngine.toString() + ")();";
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => onWorkerMessage(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      const pressing = state.running;
      finishRun();
      if (pressing) pressDone();
      showMessage("The profiler stopped: " + (event.message || "an error in the page") +
                  ". It has been restarted; press Profile to try again.");
      restartWorker();
    };
  }

  function restartWorker() {
    if (worker) worker.terminate();
    worker = null;
    $("profile").disabled = true;
    setStatus("Restarting the profiler…");
    startWorker();
  }

  function onWorkerMessage(message) {
    switch (message.type) {
      case "ready":
        state.sets = message.sets;
        fillSets(message.sets);
        $("profile").disabled = false;
        setStatus("Ready.");
        if (message.errors.length > 0) showMessage(message.errors.join("\n"), true);
        break;
      case "warm":
        // The engine has run once: the next press runs at full speed.
        $("run-form").dataset.engine = "warm";
        break;
      case "failed":
        setStatus("Not ready.");
        showMessage("The profiler could not start in this browser: " + message.error);
        break;
      case "progress":
        $("progress").value = message.fraction;
        setStatus(progressText(message));
        break;
      case "done":
        showOutcome(message.outcome, message.files);
        if (message.restart) restartWorker();
        break;
    }
  }

  function progressText(message) {
    if (!message.scanning) return "Sorting and writing the reports…";
    const names = state.runTexts || [];
    const name = names[message.file - 1];
    if (!name) return "Profiling…";
    if (message.pages) return `Reading ${name}: page ${message.page} of ${message.pages}…`;
    return names.length > 1 ? `Reading ${name} (${message.file} of ${names.length})…`
                            : `Reading ${name}…`;
  }

  // ---------------------------------------------------------------------------------------------
  // Texts, lists and supplementary lists: each a drop zone with a button, and a list of files.

  const groups = {
    texts: { list: "text-list", input: "text-files", button: "text-choose", zone: "text-drop" },
    lists: { list: "list-list", input: "list-files", button: "list-choose", zone: "list-drop" },
    supplements: {
      list: "supplement-list", input: "supplement-files", button: "supplement-choose",
      zone: "supplement-drop",
    },
  };

  function sizeText(bytes) {
    if (bytes < 1024) return bytes + " bytes";
    if (bytes < 1024 * 1024) return (bytes / 1024).toFixed(1) + " KB";
    return (bytes / 1024 / 1024).toFixed(1) + " MB";
  }

  // Each file is read as it comes, so that a press need not wait for it: its bytes, or why they
  // cannot be had, by file. Bytes handed to the worker go with it; the file is read again once
  // the press is over.
  const reads = new Map();

  function readSoon(file) {
    if (!reads.has(file))
      reads.set(file, file.arrayBuffer().then((data) => ({ data }), (error) => ({ error })));
  }

  function readAgain() {
    for (const kind of Object.keys(groups)) for (const file of state[kind]) readSoon(file);
  }

  function addFiles(kind, files) {
    for (const file of files) {
      const list = state[kind];
      const same = list.findIndex((f) => f.name === file.name);
      if (same >= 0 && kind !== "texts") {
        reads.delete(list[same]);
        list[same] = file; // a list of the same name replaces it
      } else {
        list.push(file);
      }
      readSoon(file);
    }
    if (kind === "lists") $("lists-own").checked = true;
    renderFiles(kind);
  }

  function renderFiles(kind) {
    const ul = $(groups[kind].list);
    ul.textContent = "";
    state[kind].forEach((file, index) => {
      const li = document.createElement("li");
      const name = document.createElement("span");
      name.textContent = file.name;
      const size = document.createElement("span");
      size.className = "size";
      size.textContent = sizeText(file.size);
      const remove = document.createElement("button");
      remove.type = "button";
      remove.textContent = "Remove";
      remove.setAttribute("aria-label", "Remove " + file.name);
      remove.addEventListener("click", () => {
        reads.delete(file);
        state[kind].splice(index, 1);
        renderFiles(kind);
      });
      li.append(name, size, remove);
      ul.append(li);
    });
  }

  for (const [kind, ids] of Object.entries(groups)) {
    const zone = $(ids.zone);
    const input = $(ids.input);
    $(ids.button).addEventListener("click", () => input.click());
    input.addEventListener("change", () => {
      addFiles(kind, Array.from(input.files));
      input.value = "";
    });
    zone.addEventListener("dragover", (event) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
      zone.classList.add("over");
    });
    zone.addEventListener("dragleave", () => zone.classList.remove("over"));
    zone.addEventListener("drop", (event) => {
      event.preventDefault();
      zone.classList.remove("over");
      addFiles(kind, Array.from(event.dataTransfer.files));
    });
  }
  // A file dropped beside the zones is not opened by the browser in place of the page.
  window.addEventListener("dragover", (event) => event.preventDefault());
  window.addEventListener("drop", (event) => event.preventDefault());

  function fillSets(sets) {
    const select = $("set");
    select.textContent = "";
    for (const set of sets) {
      const option = document.createElement("option");
      option.value = set.name;
      option.textContent = `${set.name}: ${set.title}`;
      option.selected = set.default === true;
      select.append(option);
    }
    select.disabled = sets.length === 0;
    describeSet();
  }

  function describeSet() {
    const set = state.sets.find((s) => s.name === $("set").value);
    if (!set) return;
    const supplements = set.supplements.map((s) => s.kind).join(", ");
    $("set-note").textContent = `${set.lists.length} lists (${set.lists.join("; ")})` +
      (supplements ? `; supplementary: ${supplements}` : "") + `. Licence: ${set.licence}.`;
  }
  $("set").addEventListener("change", () => {
    $("lists-set").checked = true;
    describeSet();
  });

  // ---------------------------------------------------------------------------------------------
  // A press of Profile.

  function setStatus(text) {
    $("status").textContent = text;
  }

  function showMessage(text, warning) {
    const box = $("message");
    box.textContent = text;
    box.classList.toggle("warning", Boolean(warning));
    box.hidden = !text;
  }

  // Files get unique names in the run's folder: a second "a.txt" becomes "a (2).txt".
  function uniqueNames(files, taken) {
    return files.map((file) => {
      let name = file.name.replace(/[/\\]/g, "_") || "text.txt";
      if (taken.has(name)) {
        const dot = name.lastIndexOf(".");
        const stem = dot > 0 ? name.slice(0, dot) : name;
        const ext = dot > 0 ? name.slice(dot) : "";
        let k = 2;
        while (taken.has(`${stem} (${k})${ext}`)) ++k;
        name = `${stem} (${k})${ext}`;
      }
      taken.add(name);
      return name;
    });
  }

  async function readAll(files, names) {
    const read = [];
    const problems = [];
    for (let k = 0; k < files.length; ++k) {
      readSoon(files[k]);
      const got = await reads.get(files[k]);
      if (got.error) {
        // The next press tries again.
        reads.delete(files[k]);
        problems.push(`${files[k].name} cannot be read: ${got.error.message || got.error.name}`);
      } else {
        read.push({ name: names[k], data: got.data });
      }
    }
    return { read, problems };
  }

  // Each press ends by counting itself on the form, in results or in a message, so that a
  // script driving the page knows when it is done.
  function pressDone() {
    const form = $("run-form");
    form.dataset.presses = String(Number(form.dataset.presses || 0) + 1);
    form.removeAttribute("aria-busy");
  }

  // A press is running from here until its outcome is shown (finishRun): a second press while
  // the files are still being read is refused too.
  async function profile(event) {
    event.preventDefault();
    if (state.running || !worker) return;
    state.running = true;
    // Marks on the browser's performance timeline time a press: pressed, figures, report.
    for (const name of ["kestrom-pressed", "kestrom-figures", "kestrom-report"])
      performance.clearMarks(name);
    performance.mark("kestrom-pressed");
    $("run-form").setAttribute("aria-busy", "true");
    let started = false;
    try {
      started = await startPress();
    } catch (error) {
      showMessage("The press failed: " + (error.message || error));
    }
    if (!started) {
      finishRun();
      pressDone();
    }
  }

  // Gathers the press and hands it to the worker; false when a message stops it first.
  async function startPress() {
    showMessage("");
    const pasted = $("text").value;
    const texts = [];
    const taken = new Set(["lists", "supplements"]);
    if (pasted.trim() !== "") {
      taken.add("text.txt");
      texts.push({ name: "text.txt", data: new TextEncoder().encode(pasted).buffer });
    }
    const empty = state.texts.filter((f) => f.size === 0).map((f) => f.name);
    const files = state.texts.filter((f) => f.size > 0);
    const names = uniqueNames(files, taken);
    if (texts.length === 0 && files.length === 0) {
      showMessage(empty.length > 0
        ? `Nothing to profile: ${empty.join(", ")} ${empty.length > 1 ? "are" : "is"} empty.`
        : "Nothing to profile: paste a text in the box or add text files.");
      return false;
    }
    const useSet = $("lists-set").checked;
    if (!useSet && state.lists.length === 0) {
      showMessage("No lists to profile against: drop your base word files, " +
                  "or choose a shipped list set.");
      return false;
    }
    const problems = [];
    const lists = useSet ? [] : state.lists;
    const gotTexts = await readAll(files, names);
    const gotLists = await readAll(lists, lists.map((f) => f.name.replace(/[/\\]/g, "_")));
    const gotSupplements = await readAll(state.supplements,
                                         uniqueNames(state.supplements, new Set()));
    problems.push(...gotTexts.problems, ...gotLists.problems, ...gotSupplements.problems);
    if (problems.length > 0) {
      showMessage(problems.join("\n") + "\nNothing was profiled; remove the file or add it again.");
      return false;
    }
    texts.push(...gotTexts.read);
    const job = {
      type: "run",
      texts,
      lists: useSet ? { set: $("set").value } : { files: gotLists.read },
      supplements: gotSupplements.read,
      options: {
        forms: $("forms").checked,
        sort: $("sort").value,
        names: $("names").checked,
        setSupplements: $("set-supplements").checked,
      },
    };
    state.runTexts = texts.map((t) => t.name);
    state.emptyTexts = empty;
    state.firstName = texts[0].name;
    $("results").hidden = true;
    $("profile").disabled = true;
    $("progress").value = 0;
    $("progress").hidden = false;
    setStatus("Starting…");
    const transfer = [...texts, ...gotLists.read, ...gotSupplements.read].map((f) => f.data);
    for (const file of [...files, ...lists, ...state.supplements]) reads.delete(file);
    worker.postMessage(job, transfer);
    return true;
  }

  function finishRun() {
    state.running = false;
    $("profile").disabled = !worker;
    $("progress").hidden = true;
    readAgain();
  }

  function showOutcome(outcome, files) {
    finishRun();
    pressDone();
    const lines = [];
    const listErrors = outcome.logerrors || [];
    if (outcome.listerror) lines.push("The lists cannot be used: " + outcome.errors.join("\n"));
    else lines.push(...(outcome.errors || []));
    for (const box of outcome.boxes || []) if (!lines.includes(box)) lines.push(box);
    for (const skip of outcome.skipped || []) lines.push(`${skip.name}: ${skip.reason}`);
    if (listErrors.length > 0) lines.push("The run logged errors:\n" + listErrors.join("\n"));
    if (state.emptyTexts.length > 0)
      lines.push(`Left out, being empty: ${state.emptyTexts.join(", ")}`);
    const profiled = Boolean(files.html);
    showMessage(lines.join("\n"), profiled);
    if (!profiled) {
      setStatus("Not profiled.");
      // The press disabled Profile, which may have left the focus nowhere: it goes back there.
      $("profile").focus();
      return;
    }
    setStatus(`Done in ${outcome.seconds.toFixed(2)} s.`);
    const stem = state.firstName.replace(/\.[^.]*$/, "") || "text";
    state.saved = {
      html: { data: files.html, name: `${stem}_kestrom.html`, type: "text/html" },
      json: { data: files.json, name: `${stem}_kestrom.json`, type: "application/json" },
      csv: { data: files.csv, name: `${stem}_kestrom.csv`, type: "text/csv" },
      results: { data: files.results, name: `${stem}_kestrom.txt`, type: "text/plain" },
    };
    const coverage = $("coverage");
    coverage.textContent = "";
    for (const line of outcome.coverage || []) {
      const p = document.createElement("p");
      p.textContent = line;
      coverage.append(p);
    }
    for (const key of ["html", "json", "csv", "results"])
      $("save-" + key).disabled = !state.saved[key].data;
    showReport(new TextDecoder().decode(files.html));
    $("results").hidden = false;
    // Profile was disabled while it ran, which left the focus nowhere: it goes to the results.
    $("results-heading").focus();
  }

  // The report shows in two steps: what leads it (both coverage figures, the summary, the chart,
  // the table per text) at once; then its word lists and coloured texts, the bulk of a long
  // report, a section at a time, so that the figures show at once and the page stays responsive.
  // The saved report is the file itself.
  const report = { parts: [], generation: 0, size: null };

  function showReport(html) {
    report.parts = [];
    ++report.generation;
    // The frame runs no script: the report's own, which opens its sections for printing, is
    // left out, and its print rule opens them.
    html = html.replace(/<script>[^]*?<\/script>\n?/, "");
    // The sections after the lists' heading are headings, notes and <details> elements, none
    // inside another: cut before each <details>, every part is whole.
    const start = html.indexOf('<h2 id="lists">');
    const end = html.lastIndexOf("</main>");
    if (start >= 0 && end > start) {
      const rest = html.slice(start, end);
      let from = 0;
      for (let at = rest.indexOf("<details"); at >= 0; at = rest.indexOf("<details", at + 1)) {
        if (at > from) report.parts.push(rest.slice(from, at));
        from = at;
      }
      report.parts.push(rest.slice(from));
      html = html.slice(0, start) + html.slice(end);
    }
    $("report").srcdoc = html;
  }

  // The frame keeps the height of its page, which changes as parts come and are laid out, so
  // that the page scrolls as one. The form notes which press's report is shown, and complete.
  $("report").addEventListener("load", () => {
    const frame = $("report");
    const doc = frame.contentDocument;
    const form = $("run-form");
    if (report.size) report.size.disconnect();
    if (!doc || !doc.body) return;
    const fit = () => {
      frame.style.height = doc.documentElement.scrollHeight + 24 + "px";
    };
    fit();
    report.size = new ResizeObserver(fit);
    report.size.observe(doc.documentElement);
    form.dataset.shown = form.dataset.presses;
    performance.mark("kestrom-figures");
    const generation = report.generation;
    const next = () => {
      if (generation !== report.generation) return;
      const part = report.parts.shift();
      if (part === undefined) {
        form.dataset.complete = form.dataset.shown;
        performance.mark("kestrom-report");
        return;
      }
      doc.querySelector("main").insertAdjacentHTML("beforeend", part);
      setTimeout(next, 0);
    };
    // The rest once the head is on the screen.
    requestAnimationFrame(() => setTimeout(next, 0));
  });

  function save(key) {
    const file = state.saved && state.saved[key];
    if (!file || !file.data) return;
    const url = URL.createObjectURL(new Blob([file.data], { type: file.type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = file.name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  for (const key of ["html", "json", "csv", "results"])
    $("save-" + key).addEventListener("click", () => save(key));

  $("run-form").addEventListener("submit", profile);
  startWorker();
})();
