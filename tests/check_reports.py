#!/usr/bin/python3
"""Checks the JSON, CSV and HTML reports of a kestrom run against its results file.

    check_reports.py RESULTS JSON CSV HTML

The JSON must parse and give the results file's summary, ranges and the row count of each list
section; the CSV must parse with a CSV reader and hold one row per type of the run; the HTML must
parse with an HTML5 parser without a parse error and show the summary's numbers. Prints what
differs and exits 1; exits 0 when all agree.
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


def listnumber(word):
    word = word.strip().lower()
    return NAMES.index(word) + 1 if word in NAMES else int(word)


def parse_results(path):
    """The summary, ranges and section row counts of a results file."""
    with open(path, "rb") as f:
        text = f.read().decode("cp1252", errors="replace")
    lines = text.split("\r\n")
    summary = {"lists": []}
    number = re.compile(r"\s*(\d+)/\s*[\d.]+\s+(\d+)/\s*[\d.]+\s+(\d+|\?\?\?\?\?)")
    for line in lines:
        name = line[:23].strip()
        m = number.match(line[23:])
        if not m:
            continue
        if name == "not in the lists":
            summary["other"] = (int(m.group(1)), int(m.group(2)))
        elif name in NAMES or name.isdigit():
            summary["lists"].append((int(m.group(1)), int(m.group(2)), int(m.group(3))))
    for line in lines:
        if line.startswith("Total "):
            summary["total"] = tuple(int(v) for v in line[23:].split())
            break
    ranges = {}
    current = None
    for line in lines:
        if line.startswith("Table of Ranges: "):
            current = ranges.setdefault(line[len("Table of Ranges: "):].lower(), {})
            continue
        m = re.match(r"\s*(\d+)\tWords appear in\s+(\d+) input files", line)
        if m and current is not None:
            current[m.group(2)] = int(m.group(1))
    # Rows of each section, by ("types" or "families", list number; 0 for no list).
    sections = {}
    title = None
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("Types Found In Base List "):
            title = ("types", listnumber(line[len("Types Found In Base List "):]))
        elif line.startswith("Types Not Found In Any List"):
            title = ("types", 0)
        elif line.startswith("BASE ") and "FAMILIES" in line:
            title = ("families", listnumber(line[5:line.index(" FAMILIES")]))
        if "\t RANGE\t" in line:
            rows = 0
            i += 1
            while i < len(lines) and lines[i] != "":
                rows += 1
                i += 1
            sections[title] = rows
        i += 1
    return summary, ranges, sections


def check_json(path, summary, ranges, sections):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    s = doc["summary"]
    expect("JSON lists", [(l["tokens"], l["types"], l["families"]) for l in s["lists"]],
           summary["lists"])
    expect("JSON not in the lists",
           (s["not_in_lists"]["tokens"], s["not_in_lists"]["types"]), summary["other"])
    t = s["total"]
    expect("JSON total", (t["tokens"], t["types"], t["families"]), summary["total"])
    for kind in ("types", "families"):
        if kind in ranges:
            expect(f"JSON ranges of {kind}", {k: v for k, v in doc["ranges"][kind].items()},
                   ranges[kind])
    rows = {}
    for kind in ("types", "families"):
        for row in doc.get(kind, []):
            rows[(kind, row["list"])] = rows.get((kind, row["list"]), 0) + 1
    expect("JSON rows by section", rows, {k: v for k, v in sections.items() if v > 0})
    for f in doc["files"]:
        expect(f"JSON tokens of {f['id']}", sum(f["list_tokens"]) + f["not_in_lists_tokens"],
               f["tokens"])
    return doc


def check_csv(path, summary, doc):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, strict=True))
    header = rows[0]
    expect("CSV header", header[:5], ["word", "list", "family", "range", "count"])
    expect("CSV file columns", len(header) - 5, len(doc["files"]))
    expect("CSV rows", len(rows) - 1, summary["total"][1])
    for row in rows[1:]:
        if len(row) != len(header):
            problems.append(f"CSV row of {len(row)} fields: {row!r}")
            break
    tokens = sum(int(row[4]) for row in rows[1:])
    expect("CSV tokens", tokens, summary["total"][0])


def check_html(path, summary):
    with open(path, "rb") as f:
        data = f.read()
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        tree = parser.parse(data)
    except Exception as error:  # html5lib raises ParseError with the position
        problems.append(f"HTML parse error: {error}")
        return
    tables = tree.findall(".//table")
    summary_table = None
    for table in tables:
        head = ["".join(c.itertext()) for c in table.find(".//tr")]
        if head and head[0] == "Word list":
            summary_table = table
    if summary_table is None:
        problems.append("HTML: no summary table")
        return
    rows = [["".join(c.itertext()).strip() for c in tr] for tr in summary_table.findall(".//tr")]
    lists = [(int(r[1]), int(r[4]), int(r[6])) for r in rows[1:-2]]
    expect("HTML lists", lists, summary["lists"])
    expect("HTML not in the lists", (int(rows[-2][1]), int(rows[-2][4])), summary["other"])
    expect("HTML total", (int(rows[-1][1]), int(rows[-1][4]), int(rows[-1][6])),
           summary["total"])
    if tree.find(".//svg") is None and tree.find(".//{http://www.w3.org/2000/svg}svg") is None:
        problems.append("HTML: no chart")


def main():
    results, json_path, csv_path, html_path = sys.argv[1:5]
    summary, ranges, sections = parse_results(results)
    doc = check_json(json_path, summary, ranges, sections)
    check_csv(csv_path, summary, doc)
    check_html(html_path, summary)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
