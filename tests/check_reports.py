#!/usr/bin/python3
"""Checks the JSON, CSV and HTML reports and the overview of a kestrom run against its results file.

    check_reports.py RESULTS JSON CSV HTML
    check_reports.py --overview OVERVIEW JSON...
    check_reports.py --window RESULTS WINDOW RUN_RESULTS JSON

The first form: the JSON must parse and give the results file's summary, list sizes, ranges, the
rows of each list section with their categories, each text's tokens by list, the proper nouns
found (types in no list) and both coverage figures; the CSV must parse with a CSV reader and hold
one row per type of the run, its categories adding up to the summary's rows; the HTML must parse
with an HTML5 parser without a parse error and show the summary's numbers, both coverage figures,
a chart with its figures written out, the table of the texts, and the known words of the texts in
their own style.

The second form: the overview must be UTF-8 with a byte-order mark, CR LF, RFC 4180, and give one
row per text of the JSON documents given (already checked against their results files), in order.

One figure, one meaning, in every output:
- every percentage is a / b * 100 as a double: whole in the JSON, and shown elsewhere rounded to
  the nearest tenth as the results file shows it ("%.1f"), the results file's own strings where it
  has them; a coverage under 95 % or 98 % that would show as that threshold has as many more
  decimals as it takes to stay under it, so that no figure contradicts the lists reaching it;
- "not in the lists" is the results file's figure, names found among it; the words in no list
  and no name, where shown apart, are "in no list and not a name";
- a numeric column of a CSV holds numbers or nothing, and the JSON null, never "not reached".

The third form: WINDOW is the kestrom window's view after a run written out as JSON (its summary
table, its table of the texts, its two coverage lines and the tooltips of its chart's bars), and
RESULTS the results file of that run; RUN_RESULTS and JSON are the results file and the JSON
report of the same run from the command line, the JSON checked against its results file as above.
The window must show the results file's figures by the same rules as the reports.

Prints what differs and exits 1; exits 0 when all agree.
"""

import csv
import io
import json
import re
import sys

import html5lib

NAMES = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]

problems = []


def expect(what, actual, expected):
    if actual != expected:
        problems.append(f"{what}: {actual!r}, expected {expected!r}")


def numberword(k):
    return NAMES[k - 1] if k <= len(NAMES) else str(k)


def numbered(word):
    word = word.strip().lower()
    return word in NAMES or word.isdigit()


def listnumber(word):
    word = word.strip().lower()
    return NAMES.index(word) + 1 if word in NAMES else int(word)


def share(tokens, total):
    """a of b as a percentage, the double every output starts from."""
    return 0.0 if total == 0 else tokens / total * 100.0


def shown(tokens, total):
    """A share as every output shows it, the results file's way."""
    return "%.1f" % share(tokens, total)


def shown_coverage(covered, total):
    """A coverage as shown: a share, with more decimals where one decimal would show 95 % or
    98 % that the covered tokens do not reach."""
    text = shown(covered, total)
    for threshold in (95, 98):
        decimals = 2
        while total and covered * 100 < total * threshold and float(text) >= threshold \
                and decimals <= 16:
            text = "%.*f" % (decimals, share(covered, total))
            decimals += 1
    return text


UNLISTED = "in no list and not a name"


def unlisted(detected):
    """The label of the words in no list, names found left out."""
    return UNLISTED if detected else "not in the lists"


def coverage(tokens, total, known=0):
    """Cumulative coverage of lists 1..k (known tokens counted at every k): the last percentage
    and the first k reaching 95 % and 98 % (None when none does), as kestrom decides them."""
    covered, reach95, reach98, percent = 0, None, None, 0.0
    for k, t in enumerate(tokens, start=1):
        covered += t + (known if k == 1 else 0)
        percent = share(covered, total)
        if total > 0 and reach95 is None and covered * 100 >= total * 95:
            reach95 = k
        if total > 0 and reach98 is None and covered * 100 >= total * 98:
            reach98 = k
    return percent, reach95, reach98


def cumulative(tokens, total, known=0):
    """The covered tokens of lists 1..k, known tokens counted at every k."""
    out, covered = [], known
    for t in tokens:
        covered += t
        out.append(covered)
    return out


def honest(what, figure, covered, total):
    """A coverage shown beside a 95 %/98 % answer agrees with it."""
    for threshold in (95, 98):
        reached = total > 0 and covered * 100 >= total * threshold
        if (float(figure) >= threshold) != reached:
            problems.append(f"{what}: {figure} % against {threshold} % "
                            f"{'reached' if reached else 'not reached'}")


# ---------------------------------------------------------------------------------------------
# The results file


def parse_results(path):
    """The summary, list sizes, ranges and list sections of a results file. A section is keyed by
    ("types" or "families", list number; 0 for no list) and maps each word to its row's fields:
    range, count(s), counts per text (empty without Write Numbers)."""
    with open(path, "rb") as f:
        text = f.read().decode("cp1252", errors="replace")
    lines = text.split("\r\n")
    summary = {"lists": [], "supplements": []}
    number = re.compile(r"\s*(\d+)/\s*([\d.]+)\s+(\d+)/\s*([\d.]+)\s+(\d+|\?\?\?\?\?)")
    # The shares as the results file shows them, by row name: (tokens %, types %).
    summary["shown"] = {}
    for line in lines:
        name = line[:23].strip()
        m = number.match(line[23:])
        if not m or not name:
            continue
        summary["shown"].setdefault(name, (m.group(2), m.group(4)))
        m = re.match(r"(\d+) (\d+) (\d+|\?\?\?\?\?)", " ".join(m.group(1, 3, 5)))
        if name == "not in the lists":
            summary["other"] = (int(m.group(1)), int(m.group(2)))
        elif numbered(name):
            summary["lists"].append((int(m.group(1)), int(m.group(2)), int(m.group(3))))
        elif "other" not in summary:
            summary["supplements"].append(
                (name, int(m.group(1)), int(m.group(2)), int(m.group(3))))
    for line in lines:
        if line.startswith("Total "):
            summary["total"] = tuple(int(v) for v in line[23:].split())
            break
    sizes = []
    for line in lines:
        m = re.match(r" Number of (.+) types: (\d+)  Number of \1 families: (\d+)$", line)
        if m:
            sizes.append((int(m.group(2)), int(m.group(3))))
    ranges = {}
    current = None
    for line in lines:
        if line.startswith("Table of Ranges: "):
            current = ranges.setdefault(line[len("Table of Ranges: "):].lower(), {})
            continue
        m = re.match(r"\s*(\d+)\tWords appear in\s+(\d+) input files", line)
        if m and current is not None:
            current[m.group(2)] = int(m.group(1))
    lists = len(summary["lists"])
    supplement = {name.upper(): lists + 1 + i
                  for i, (name, *_) in enumerate(summary["supplements"])}
    supplement_types = {name: lists + 1 + i for i, (name, *_) in enumerate(summary["supplements"])}
    sections = {}
    title = None
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("Types Found In Base List "):
            title = ("types", listnumber(line[len("Types Found In Base List "):]))
        elif line.startswith("Types Found In Supplementary List "):
            title = ("types", supplement_types[line[len("Types Found In Supplementary List "):]])
        elif line.startswith("Types Not Found In Any List"):
            title = ("types", 0)
        elif line.startswith("BASE ") and "FAMILIES" in line:
            title = ("families", listnumber(line[5:line.index(" FAMILIES")]))
        elif " FAMILIES" in line and line[:line.index(" FAMILIES")] in supplement:
            title = ("families", supplement[line[:line.index(" FAMILIES")]])
        if "\t RANGE\t" in line:
            rows = {}
            i += 1
            while i < len(lines) and lines[i] != "":
                fields = lines[i].split("\t")
                rows[fields[0].strip()] = [int(v) for v in fields[1:] if v.strip()]
                i += 1
            sections[title] = rows
        i += 1
    return summary, sizes, ranges, sections


# ---------------------------------------------------------------------------------------------
# JSON


def check_json(path, summary, sizes, ranges, sections):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    s = doc["summary"]
    expect("JSON lists", [(row["tokens"], row["types"], row["families"]) for row in s["lists"]],
           summary["lists"])
    expect("JSON not in the lists",
           (s["not_in_lists"]["tokens"], s["not_in_lists"]["types"]), summary["other"])
    t = s["total"]
    expect("JSON total", (t["tokens"], t["types"], t["families"]), summary["total"])
    for kind in ("types", "families"):
        if kind in ranges:
            expect(f"JSON ranges of {kind}", dict(doc["ranges"][kind]), ranges[kind])
    rows = {}
    for kind in ("types", "families"):
        for row in doc.get(kind, []):
            rows[(kind, row["list"])] = rows.get((kind, row["list"]), 0) + 1
    expect("JSON rows by section", rows, {k: len(v) for k, v in sections.items() if v})

    lists = len(summary["lists"])
    supplements = [name for name, *_ in summary["supplements"]]
    detected = doc["options"]["detect_names"]

    # The lists read: numbered entries with their kind and title, then the supplementary ones.
    for entry in doc["lists"]:
        if entry["list"] <= lists:
            expect(f"JSON list {entry['list']} fields", list(entry),
                   ["list", "kind", "title", "path", "sha256", "families", "entries"])
            expect(f"JSON list {entry['list']} kind", entry.get("kind"), "numbered")
            expect(f"JSON list {entry['list']} has a title",
                   isinstance(entry.get("title"), str) and entry.get("title") != "", True)
        else:
            expect(f"JSON list {entry['list']}", (entry["kind"], entry["name"]),
                   ("supplementary", supplements[entry["list"] - lists - 1]))
    if len(doc["lists"]) == len(sizes):
        expect("JSON list sizes", [(row["entries"], row["families"]) for row in doc["lists"]],
               sizes)

    # Every percentage whole, and shown as the results file shows it.
    total_tokens, total_types = summary["total"][0], summary["total"][1]
    rows_percent = [(f"list {k}", numberword(k), row) for k, row in enumerate(s["lists"], 1)]
    rows_percent.append(("not in the lists", "not in the lists", s["not_in_lists"]))
    covered = 0
    for what, name, row in rows_percent:
        for key, part, whole in (("tokens", 0, total_tokens), ("types", 1, total_types)):
            percent = row[f"{key}_percent"]
            expect(f"JSON {what} {key}_percent", percent, share(row[key], whole))
            expect(f"JSON {what} {key}_percent as the results file shows it", "%.1f" % percent,
                   summary["shown"][name][part])
        if "cumulative_percent" in row:
            covered += row["tokens"]
            expect(f"JSON {what} cumulative_percent", row["cumulative_percent"],
                   share(covered, total_tokens))
    for c in doc["categories"]:
        expect(f"JSON category {c['name']} tokens_percent", c["tokens_percent"],
               share(c["tokens"], total_tokens))
        expect(f"JSON category {c['name']} types_percent", c["types_percent"],
               share(c["types"], total_types))
    if s["lists"]:
        expect("JSON last cumulative_percent and coverage", s["lists"][-1]["cumulative_percent"],
               doc["coverage"]["lists_only"]["percent"])

    # Categories: the supplementary lists as the summary has them, then the names found.
    categories = doc["categories"]
    expect("JSON supplementary categories",
           [(c["name"], c["tokens"], c["types"], c["families"]) for c in categories
            if c["kind"] == "supplementary"],
           summary["supplements"])
    found = [c for c in categories if c["kind"] == "detected"]
    expect("JSON detected category", [c["name"] for c in found], ["names"] if detected else [])
    nouns = doc.get("proper_nouns")
    expect("JSON proper_nouns present", nouns is not None, detected)
    nouns = nouns or []
    names = {n["word"]: n for n in nouns}
    nametokens = sum(n["count"] for n in nouns)
    if found:
        expect("JSON names category", (found[0]["tokens"], found[0]["types"]),
               (nametokens, len(nouns)))
    for n in nouns:
        expect(f"JSON proper noun {n['word']} capitalised", n["capitalised_mid_sentence"], True)
        expect(f"JSON proper noun {n['word']} sentence_initial type",
               isinstance(n["sentence_initial"], bool), True)
        if ("types", 0) in sections:
            row = sections[("types", 0)].get(n["word"])
            expect(f"JSON proper noun {n['word']} in no list",
                   row is not None and row[:2] == [n["range"], n["count"]], True)

    # Each row's category.
    for kind in ("types", "families"):
        for row in doc.get(kind, []):
            k = row["list"]
            if k == 0:
                want = "names" if row["word"] in names else "none"
            else:
                want = str(k) if k <= lists else supplements[k - lists - 1]
            if row["category"] != want:
                problems.append(f"JSON {kind} row {row}: category, expected {want!r}")
                break

    # Each text: its tokens by list add up, and agree with the counts per text of the results
    # file's sections (when it has them: Forms and Others ticked, numbers written).
    files = doc["files"]
    for f in files:
        expect(f"JSON tokens of {f['id']}",
               sum(f["list_tokens"]) + sum(f["supplementary_tokens"]) + f["not_in_lists_tokens"],
               f["tokens"])
        expect(f"JSON name tokens of {f['id']}", f["name_tokens"] is not None, detected)
        expect(f"JSON cumulative_percent of {f['id']}", f["cumulative_percent"],
               [share(c, f["tokens"]) for c in cumulative(f["list_tokens"], f["tokens"])])
    for k in range(0, lists + len(supplements) + 1):
        section = sections.get(("types", k))
        if not section or any(len(v) != 2 + len(files) for v in section.values()):
            continue
        for n, f in enumerate(files):
            tokens = sum(v[2 + n] for v in section.values())
            if k == 0:
                expect(f"JSON not in the lists tokens of {f['id']}", f["not_in_lists_tokens"],
                       tokens)
                if detected:
                    expect(f"JSON name tokens of {f['id']}", f["name_tokens"],
                           sum(v[2 + n] for w, v in section.items() if w in names))
            elif k <= lists:
                expect(f"JSON list {k} tokens of {f['id']}", f["list_tokens"][k - 1], tokens)
            else:
                expect(f"JSON {supplements[k - lists - 1]} tokens of {f['id']}",
                       f["supplementary_tokens"][k - lists - 1], tokens)

    # Coverage, of the run and of each text, by the lists alone and with the known words.
    def check_coverage(what, got, tokens, total, known):
        for figure, extra in (("lists_only", 0), ("known", known)):
            percent, reach95, reach98 = coverage(tokens, total, extra)
            c = got[figure]
            expect(f"{what} {figure} percent", c["percent"], percent)
            expect(f"{what} {figure} reach", (c["reach95"], c["reach98"]), (reach95, reach98))

    supptokens = sum(tokens for _, tokens, _, _ in summary["supplements"])
    check_coverage("JSON run coverage", doc["coverage"], [row[0] for row in summary["lists"]],
                   summary["total"][0], supptokens + (nametokens if detected else 0))
    for f in files:
        check_coverage(f"JSON coverage of {f['id']}", f["coverage"], f["list_tokens"],
                       f["tokens"], sum(f["supplementary_tokens"]) + (f["name_tokens"] or 0))
    return doc


# ---------------------------------------------------------------------------------------------
# CSV


def check_csv(path, summary, doc):
    with open(path, "rb") as f:
        expect("CSV file's byte-order mark", f.read(3), b"\xef\xbb\xbf")
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, strict=True))
    header = rows[0]
    expect("CSV header", header[:5], ["word", "list", "family", "range", "count"])
    expect("CSV file columns", len(header) - 5, len(doc["files"]))
    expect("CSV rows", len(rows) - 1, summary["total"][1])
    for row in rows[1:]:
        if len(row) != len(header):
            problems.append(f"CSV row of {len(row)} fields: {row!r}")
            return
    tokens = sum(int(row[4]) for row in rows[1:])
    expect("CSV tokens", tokens, summary["total"][0])

    # The rows of each category: (types, tokens) as the summary and the JSON give them.
    found = {}
    for row in rows[1:]:
        types, count = found.get(row[1], (0, 0))
        found[row[1]] = (types + 1, count + int(row[4]))
    nouns = doc.get("proper_nouns") or []
    nametokens = sum(n["count"] for n in nouns)
    # The names found share their category with a supplementary list named "names", if any.
    expected = {}

    def add(category, types, tokens):
        was = expected.get(category, (0, 0))
        expected[category] = (was[0] + types, was[1] + tokens)

    for k, (t, ty, _) in enumerate(summary["lists"], start=1):
        add(str(k), ty, t)
    for name, t, ty, _ in summary["supplements"]:
        add(name, ty, t)
    add("names", len(nouns), nametokens)
    add("0", summary["other"][1] - len(nouns), summary["other"][0] - nametokens)
    expect("CSV rows and tokens by category", {k: v for k, v in found.items() if v[0]},
           {k: v for k, v in expected.items() if v[0]})
    listed = {row["word"] for row in doc.get("types", []) if row["list"] != 0}
    expect("CSV names found",
           sorted(row[0] for row in rows[1:] if row[1] == "names" and row[0] not in listed),
           sorted(n["word"] for n in nouns))


# ---------------------------------------------------------------------------------------------
# HTML


def cells(tr):
    return ["".join(c.itertext()).strip() for c in tr]


def check_html(path, summary, doc):
    with open(path, "rb") as f:
        data = f.read()
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        tree = parser.parse(data)
    except Exception as error:  # html5lib raises ParseError with the position
        problems.append(f"HTML parse error: {error}")
        return
    summary_table = coverage_table = None
    for table in tree.findall(".//table"):
        head = cells(table.find(".//tr"))
        if head and head[0] == "Word list":
            summary_table = table
        if head and head[0] == "Coverage":
            coverage_table = table
    if summary_table is None:
        problems.append("HTML: no summary table")
        return
    trs = summary_table.findall(".//tr")
    head = cells(trs[0])
    col = {name: head.index(name) for name in ("Tokens", "Types", "Families")}

    def figures(tr, *names):
        return tuple(int(cells(tr)[col[n]]) for n in names)

    byclass = {}
    for tr in trs[1:]:
        byclass.setdefault(tr.get("class"), []).append(tr)
    detected = doc["options"]["detect_names"]

    # The shares as the results file shows them, the cumulative coverage beside the lists that
    # reach 95 % and 98 %, and "not in the lists" only for the results file's figure.
    shares = [i for i, name in enumerate(head) if name == "%"]
    for k, tr in enumerate(byclass["list"], start=1):
        expect(f"HTML list {k} shares", [cells(tr)[i] for i in shares],
               list(summary["shown"][numberword(k)]))
    lists_tokens = [row[0] for row in summary["lists"]]
    known_tokens = sum(t for _, t, _, _ in summary["supplements"]) + (
        sum(n["count"] for n in doc.get("proper_nouns") or []) if detected else 0)
    for heading, extra in (("Cumulative %", 0), ("Known cumulative %", known_tokens)):
        if heading not in head:
            continue
        for k, (tr, c) in enumerate(zip(byclass["list"], cumulative(lists_tokens, 0, extra)), 1):
            figure = cells(tr)[head.index(heading)]
            expect(f"HTML {heading} of list {k}", figure, shown_coverage(c, summary["total"][0]))
            honest(f"HTML {heading} of list {k}", figure, c, summary["total"][0])
    labels = {cells(tr)[0]: tr for tr in trs[1:]}
    if "not in the lists" in labels:
        tr = labels["not in the lists"]
        expect("HTML \"not in the lists\" is the results file's",
               figures(tr, "Tokens", "Types"), summary["other"])
        expect("HTML \"not in the lists\" shares", [cells(tr)[i] for i in shares],
               list(summary["shown"]["not in the lists"]))
    expect("HTML label of the words in no list and no name", cells(byclass["none"][0])[0],
           unlisted(detected))
    expect("HTML lists", [figures(tr, "Tokens", "Types", "Families") for tr in byclass["list"]],
           summary["lists"])
    expect("HTML supplementary lists",
           [(cells(tr)[0],) + figures(tr, "Tokens", "Types", "Families")
            for tr in byclass.get("supplementary", [])],
           [(f"{name} (supplementary)", t, ty, fa) for name, t, ty, fa in summary["supplements"]])
    nouns = doc.get("proper_nouns") or []
    names = [figures(tr, "Tokens", "Types") for tr in byclass.get("names", [])]
    expect("HTML names", names,
           [(sum(n["count"] for n in nouns), len(nouns))] if detected else [])
    none = figures(byclass["none"][0], "Tokens", "Types")
    found = names[0] if names else (0, 0)
    expect("HTML names and not in the lists", (none[0] + found[0], none[1] + found[1]),
           summary["other"])
    expect("HTML total", figures(byclass["total"][0], "Tokens", "Types", "Families"),
           summary["total"])

    # Coverage, known first when anything is known beyond the lists, rounded down.
    if coverage_table is None:
        problems.append("HTML: no coverage table")
    else:
        rows = {tr.get("class"): cells(tr) for tr in coverage_table.findall(".//tr")[1:]}
        known = bool(summary["supplements"]) or detected
        expect("HTML coverage rows", list(rows), (["known"] if known else []) + ["lists"])
        for cls, figure in (("known", "known"), ("lists", "lists_only")):
            if cls not in rows:
                continue
            total = summary["total"][0]
            tokens = [row[0] for row in summary["lists"]]
            extra = 0
            if cls == "known":
                extra = sum(t for _, t, _, _ in summary["supplements"]) + sum(
                    n["count"] for n in nouns)
            percent, reach95, reach98 = coverage(tokens, total, extra)
            covered = sum(tokens) + extra
            expect(f"HTML {cls} coverage", rows[cls][1], shown_coverage(covered, total) + " %")
            honest(f"HTML {cls} coverage", rows[cls][1][:-2], covered, total)
            for at, reach in ((2, reach95), (3, reach98)):
                want = "not reached" if reach is None else (
                    "list 1" if reach == 1 else f"lists 1 to {reach}")
                expect(f"HTML {cls} reach", rows[cls][at], want)

    svg = tree.find(".//svg")
    if svg is None:
        svg = tree.find(".//{http://www.w3.org/2000/svg}svg")
    if svg is None:
        problems.append("HTML: no chart")
    else:
        texts = ["".join(t.itertext()) for t in svg.iter() if str(t.tag).endswith("text")]
        figures_written = [t for t in texts if t.endswith("% lists")]
        expect("HTML chart bars with their coverage written", len(figures_written),
               len(doc["files"]) + 1)
        knowntokens = sum(row[1] for row in summary["supplements"]) + sum(n["count"] for n in nouns)
        hatched = [r for r in svg.iter() if r.get("fill") == "url(#known)"]
        expect("HTML chart has known segments", bool(hatched), knowntokens > 0)
        check_chart(svg, texts, summary, doc)
    check_pertext(tree, summary, doc)

    # The texts: a word in the known style is a name found or a word of a supplementary list,
    # and every name found is shown so.
    def words(cls):
        return {"".join(s.itertext()).upper() for div in tree.iter("div")
                if div.get("class") == "text" for s in div.iter("span") if s.get("class") == cls}

    styled = words("wk")
    plain = words("w0")
    supplementary = set()
    for row in doc.get("types", []):
        if row["list"] > len(summary["lists"]):
            supplementary.add(row["word"])
    allowed = {n["word"] for n in nouns} | supplementary
    if doc["options"]["forms"]:
        expect("HTML words in the known style", sorted(styled - allowed), [])
    expect("HTML names shown as not in the lists",
           sorted(plain & {n["word"] for n in nouns}), [])
    expect("HTML names shown in the known style",
           sorted({n["word"] for n in nouns} - styled), [])


def textfigures(summary, doc):
    """Each text of the JSON, then the whole run, as (label, tokens, list tokens, supplementary
    tokens, name tokens, tokens in no list and no name)."""
    detected = doc["options"]["detect_names"]
    out = []
    for f in doc["files"]:
        names = f["name_tokens"] or 0
        label = f["id"] + " " + f["path"].replace("\\", "/").split("/")[-1]
        out.append((label, f["tokens"], f["list_tokens"], f["supplementary_tokens"], names,
                    f["not_in_lists_tokens"] - names))
    names = sum(n["count"] for n in doc.get("proper_nouns") or []) if detected else 0
    out.append(("All texts", summary["total"][0], [row[0] for row in summary["lists"]],
                [t for _, t, _, _ in summary["supplements"]], names, summary["other"][0] - names))
    return out


def check_chart(svg, texts, summary, doc):
    """Each bar's coverage written beside it, and each segment's share in its title."""
    known = bool(summary["supplements"]) or doc["options"]["detect_names"]
    bars = textfigures(summary, doc)
    written = [t for t in texts if t.endswith("% lists")]
    expected = []
    for _, total, lists, supplements, names, _ in bars:
        figure = shown_coverage(sum(lists), total) + " % lists"
        if known:
            figure = shown_coverage(sum(lists) + sum(supplements) + names, total) + \
                " % known, " + figure
        expected.append(figure)
    expect("HTML chart's coverage of each bar", written, expected)
    totals = {label: total for label, total, *_ in bars}
    none = unlisted(doc["options"]["detect_names"])
    for t in svg.iter():
        if not str(t.tag).endswith("title"):
            continue
        m = re.match(r"(.*): (\d+) tokens, ([\d.]+) %$", "".join(t.itertext()))
        if not m:
            continue
        label = next((b for b in totals if m.group(1).startswith(b + ", ")), None)
        if label is None:
            problems.append(f"HTML chart segment of no bar: {m.group(0)!r}")
            continue
        tokens = int(m.group(2))
        expect(f"HTML chart segment {m.group(1)}", m.group(3), shown(tokens, totals[label]))
        if m.group(1).endswith(", not in the lists") and none != "not in the lists":
            problems.append(f"HTML chart segment {m.group(1)}: the words in no list and no name "
                            f"are {none!r}")


def check_pertext(tree, summary, doc):
    """The table of the texts: each text's shares, its coverage and the lists that reach 95 %
    and 98 %, as the JSON gives them and the results file's rule shows them."""
    table = next((t for t in tree.iter("table") if t.get("class") == "pertext"), None)
    if table is None:
        problems.append("HTML: no table of the texts")
        return
    trs = table.findall(".//tr")
    detected = doc["options"]["detect_names"]
    known = bool(summary["supplements"]) or detected
    heads = cells(trs[1])
    expect("HTML table of the texts: the words in no list and no name", heads.count(
        unlisted(detected)), 1)
    if detected:
        expect("HTML table of the texts: no \"not in the lists\" beside the names",
               "not in the lists" in heads, False)
    bars = textfigures(summary, doc)
    if len(bars) == 2:
        bars = bars[:1]

    def reach(tokens, total, extra):
        _, r95, r98 = coverage(tokens, total, extra)
        return " / ".join("-" if r is None else str(r) for r in (r95, r98))

    expected = []
    for label, total, lists, supplements, names, none in bars:
        counts = lists + supplements + ([names] if detected else []) + [none]
        row = [label, str(total), None] + [f"{t}{shown(t, total)} %" for t in counts]
        extra = sum(supplements) + names
        if known:
            row += [shown_coverage(sum(lists) + extra, total), reach(lists, total, extra)]
        row += [" / ".join(shown_coverage(c, total) for c in cumulative(lists, total)),
                reach(lists, total, 0)]
        expected.append(row)
    actual = [cells(tr) for tr in trs[2:]]
    for row in actual:
        if len(row) > 2:
            row[2] = None  # types, which the JSON checks
    expect("HTML table of the texts", actual, expected)


# ---------------------------------------------------------------------------------------------
# The overview


def check_overview(path, json_paths):
    with open(path, "rb") as f:
        data = f.read()
    expect("overview byte-order mark", data[:3], b"\xef\xbb\xbf")
    body = data[3:].decode("utf-8")
    expect("overview lines end in CR LF", body.replace("\r\n", "").count("\n"), 0)
    expect("overview ends with CR LF", body.endswith("\r\n"), True)
    rows = list(csv.reader(io.StringIO(body, newline=""), strict=True))
    docs = []
    for p in json_paths:
        with open(p, encoding="utf-8") as f:
            docs.append(json.load(f))
    first = docs[0]
    lists = first["options"]["lists"]
    supplements = [c["name"] for c in first["categories"] if c["kind"] == "supplementary"]
    detected = first["options"]["detect_names"]
    header = ["file", "tokens", "types"]
    for name in [f"list {k}" for k in range(1, lists + 1)] + supplements + (
            ["detected names"] if detected else []) + ["not in the lists"]:
        header += [f"{name} tokens", f"{name} %"]
    if detected:
        header = [h.replace("not in the lists", UNLISTED) for h in header]
    header += ["list 1 cumulative %"] + [f"lists 1-{k} cumulative %" for k in range(2, lists + 1)]
    header += ["lists only 95 % at list", "lists only 98 % at list", "known %",
               "known 95 % at list", "known 98 % at list"]
    expect("overview header", rows[0], header)

    def reach(k):
        return "" if k is None else str(k)

    expected = []
    for doc in docs:
        for f in doc["files"]:
            total = f["tokens"]
            row = [f["path"], str(total), str(f["types"])]
            names = f["name_tokens"] or 0
            for t in f["list_tokens"] + f["supplementary_tokens"] + (
                    [names] if detected else []) + [f["not_in_lists_tokens"] - names]:
                row += [str(t), shown(t, total)]
            row += [shown_coverage(c, total) for c in cumulative(f["list_tokens"], total)]
            _, r95, r98 = coverage(f["list_tokens"], total)
            extra = sum(f["supplementary_tokens"]) + names
            _, k95, k98 = coverage(f["list_tokens"], total, extra)
            row += [reach(r95), reach(r98), shown_coverage(sum(f["list_tokens"]) + extra, total),
                    reach(k95), reach(k98)]
            expected.append(row)
    expect("overview rows", rows[1:], expected)


# ---------------------------------------------------------------------------------------------
# The window


def check_window(results, window_path, run_results, json_path):
    summary, sizes, ranges, sections = parse_results(run_results)
    doc = check_json(json_path, summary, sizes, ranges, sections)
    shown_summary = parse_results(results)[0]
    expect("window run's summary and the command line's", shown_summary, summary)
    with open(window_path, encoding="utf-8") as f:
        view = json.load(f)
    detected = doc["options"]["detect_names"]
    total, types = summary["total"][0], summary["total"][1]
    names = next((c for c in doc["categories"] if c["kind"] == "detected"), None)
    name_tokens = names["tokens"] if names else 0
    supp_tokens = sum(t for _, t, _, _ in summary["supplements"])
    lists_tokens = [row[0] for row in summary["lists"]]

    rows = []
    for k, ((tokens, ty, fam), lc, kc) in enumerate(zip(
            summary["lists"], cumulative(lists_tokens, total),
            cumulative(lists_tokens, total, supp_tokens + name_tokens)), start=1):
        rows.append([f"List {k}", str(tokens), summary["shown"][numberword(k)][0], str(ty),
                     summary["shown"][numberword(k)][1], str(fam), shown_coverage(kc, total),
                     shown_coverage(lc, total)])
    for name, tokens, ty, fam in summary["supplements"]:
        rows.append([name, str(tokens), summary["shown"][name][0], str(ty),
                     summary["shown"][name][1], str(fam), "", ""])
    if names:
        rows.append(["proper nouns", str(names["tokens"]), shown(names["tokens"], total),
                     str(names["types"]), shown(names["types"], types), "", "", ""])
    other = (summary["other"][0] - name_tokens, summary["other"][1] - (names["types"] if names
                                                                       else 0))
    rows.append([unlisted(detected), str(other[0]), shown(other[0], total), str(other[1]),
                 shown(other[1], types), "", "", ""])
    if not detected:
        expect("window \"not in the lists\" shares", rows[-1][2::2][:2],
               list(summary["shown"]["not in the lists"]))
    rows.append(["Total", str(total), "", str(types), "", str(summary["total"][2]), "", ""])
    expect("window summary", view["summary"], rows)

    def phrase(k):
        return "not reached" if k is None else ("with list 1" if k == 1 else f"with lists 1-{k}")

    _, r95, r98 = coverage(lists_tokens, total)
    expect("window coverage by the lists", view["lists"],
           f"Lists only: {shown_coverage(sum(lists_tokens), total)} %; 95 % {phrase(r95)}, "
           f"98 % {phrase(r98)}")
    if summary["supplements"] or detected:
        known = supp_tokens + name_tokens
        _, k95, k98 = coverage(lists_tokens, total, known)
        expect("window known coverage", view["known"].split(": ", 1)[1],
               f"{shown_coverage(sum(lists_tokens) + known, total)} %; 95 % {phrase(k95)}, "
               f"98 % {phrase(k98)}")

    # The table of the texts and the chart's bars, by the texts of the JSON.
    bars = textfigures(summary, doc)
    paths = [f["path"] for f in doc["files"]] + [None]
    heads = ["Text", "Tokens", "Types"] + [f"List {k} %" for k in range(1, len(lists_tokens) + 1)]
    heads += (["Names %"] if detected else []) + (["Suppl. %"] if summary["supplements"] else [])
    label = unlisted(detected)
    heads += [label[0].upper() + label[1:] + " %", "Known %", "95 % list", "98 % list"]
    expected, tips = [], []
    for (_, tokens, lists, supplements, nametokens, none), path in zip(bars, paths):
        known = sum(supplements) + nametokens
        _, k95, k98 = coverage(lists, tokens, known)
        row = [path.split("/")[-1] if path else "Whole run", str(tokens), None]
        row += [shown(t, tokens) for t in lists]
        row += ([shown(nametokens, tokens)] if detected else []) + (
            [shown(sum(supplements), tokens)] if summary["supplements"] else [])
        row += [shown(none, tokens), shown_coverage(sum(lists) + known, tokens)]
        row += ["not reached" if k is None else str(k) for k in (k95, k98)]
        expected.append(row)
        tips.append(f"{path or 'Whole run'}: {shown_coverage(tokens - none, tokens)} % of the "
                    "running words known")
    if len(doc["files"]) == 1:
        expected, tips = expected[:1], tips[:1]
    expect("window table of the texts: headings", view["pertext"]["heads"], heads)
    actual = [row[:2] + [None] + row[3:] for row in view["pertext"]["rows"]]
    expect("window table of the texts", actual, expected)
    expect("window chart's bars", view["bars"], tips)


def main():
    if sys.argv[1] == "--overview":
        check_overview(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "--window":
        check_window(*sys.argv[2:6])
    else:
        results, json_path, csv_path, html_path = sys.argv[1:5]
        summary, sizes, ranges, sections = parse_results(results)
        doc = check_json(json_path, summary, sizes, ranges, sections)
        check_csv(csv_path, summary, doc)
        check_html(html_path, summary, doc)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
