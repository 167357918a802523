#!/usr/bin/env python3
"""kestrom's HTML report printed by headless Chromium holds what its closed sections hold: a word
of a list section and a line of a text, in the printout as the report comes and again with its
print style for details elements taken out, so that the page's script alone opens them. A table
of several pages prints its row of headings on each of them, and no page ends on a row of
headings.

Usage: check_print.py KESTROM_BINARY
Exit status: 0 passed, 1 failed, 77 skipped (no Chromium or no pdftotext: Debian packages
chromium and poppler-utils).
"""

import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
CHROMIUMS = ("chromium", "chromium-browser", "google-chrome")
# A word of list 1 that only its section shows in capitals, and a line that only a text shows.
LIST_WORD = "HARBOUR"
TEXT_LINE = "Quietly the harbour slept"
# The first row of headings of each table of the report, as pdftotext lays it out.
HEADINGS = re.compile(r"^\s*(File\s+Name\s+Tokens|List\s+File\s+Families|Coverage\s+Running|"
                      r"Word list\s+Tokens|Word\s+Range\s+Count|Headword\s+Range\s+Count)")
# A row of a list section: a word in capitals, its range and count.
LIST_ROW = re.compile(r"^\s*[A-Z]+\s+\d+\s+\d+")


def printed(page, scratch, chromium):
    """The text of page printed to PDF."""
    pdf = os.path.join(scratch, "printed.pdf")
    if os.path.exists(pdf):
        os.remove(pdf)
    subprocess.run(
        [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
         "--no-pdf-header-footer",
         "--user-data-dir=" + os.path.join(scratch, "profile"), "--print-to-pdf=" + pdf,
         "file://" + page],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=240, check=False)
    if not os.path.exists(pdf):
        sys.exit("check_print: Chromium wrote no PDF of " + page)
    return subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True,
                          check=True).stdout


def long_tables(kestrom, scratch, chromium):
    """What is wrong with the printout of a report whose list sections take several pages: a page
    whose rows of a list section have no row of headings above them, a page that ends on one."""
    folder = os.path.join(scratch, "long")
    os.mkdir(folder)
    words = ["".join(w) for w in itertools.product("bcdfghklmnprstvz", "aeiou", "bcdfghklmnp")]
    words = words[:900]
    for k, part in enumerate((words[:500], words[500:560], words[560:]), 1):
        with open(os.path.join(folder, "BASEWRD%d.txt" % k), "w", newline="") as f:
            f.write("".join(w.upper() + "\r\n" for w in part))
    with open(os.path.join(folder, "a.txt"), "w", newline="") as f:
        f.write(" ".join(words + [w + "x" for w in words[:300]]) + ".\r\n")
    subprocess.run([kestrom, "-q", "--yes", "-d", "./", "-o", "out", "--html", "report.html",
                    "a.txt"], cwd=folder, check=True, timeout=120)
    pages = printed(os.path.join(folder, "report.html"), scratch, chromium).split("\f")
    faults = []
    for number, page in enumerate(pages, 1):
        lines = [line for line in page.splitlines() if line.strip()]
        rows = [at for at, line in enumerate(lines) if LIST_ROW.match(line)]
        if rows and not any(HEADINGS.match(line) for line in lines[:rows[0]]):
            faults.append("page %d: rows without their headings: %s" % (number, lines[rows[0]]))
        if lines and HEADINGS.match(lines[-1]):
            faults.append("page %d ends on a row of headings: %s" % (number, lines[-1]))
    if len(pages) < 4:
        faults.append("the long report printed on %d pages only" % len(pages))
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    chromium = next((shutil.which(name) for name in CHROMIUMS if shutil.which(name)), None)
    if chromium is None or shutil.which("pdftotext") is None:
        print("check_print: skipped, no Chromium or no pdftotext")
        return SKIP
    kestrom = os.path.abspath(argv[1])
    with tempfile.TemporaryDirectory() as scratch:
        def write(name, text):
            with open(os.path.join(scratch, name), "w", encoding="utf-8", newline="") as f:
                f.write(text)

        write("BASEWRD1.txt", "THE\r\nHARBOUR\r\nSLEEP\r\n\tSLEPT\r\n")
        write("BASEWRD2.txt", "QUIET\r\n\tQUIETLY\r\n")
        write("BASEWRD3.txt", "BOAT\r\n")
        # Two texts, so that both are closed like the lists.
        write("a.txt", TEXT_LINE + ".\r\n")
        write("b.txt", "A boat and a harbour.\r\n")
        subprocess.run([kestrom, "-q", "--yes", "-o", "out", "--html", "report.html", "a.txt",
                        "b.txt"], cwd=scratch, check=True, timeout=120)
        page = os.path.join(scratch, "report.html")
        with open(page, encoding="utf-8") as f:
            html = f.read()
        style = "details::details-content"
        if style not in html:
            print("check_print: the report has no print style for details elements")
            return 1
        # The print style's rule taken out, the script must open the sections itself.
        start = html.rindex("@media print", 0, html.index(style))
        scripted = os.path.join(scratch, "scripted.html")
        with open(scripted, "w", encoding="utf-8") as f:
            f.write(html[:start] + html[html.index("}}", start) + 2:])

        failed = False
        for what, path in (("the report", page), ("the report without its print style", scripted)):
            text = " ".join(printed(path, scratch, chromium).split())
            for needle in (LIST_WORD, TEXT_LINE):
                if needle not in text:
                    print("check_print: %s printed without %r:\n%s" % (what, needle, text))
                    failed = True
        for fault in long_tables(kestrom, scratch, chromium):
            print("check_print: " + fault)
            failed = True
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
