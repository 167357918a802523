#!/usr/bin/env python3
"""tools/names-accuracy on small hand-made kestrom reports (--json-in), no kestrom run."""

import json
import os
import runpy
import subprocess
import sys
import tempfile
import types
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools",
                    "names-accuracy")


def load_tool():
    return types.SimpleNamespace(**runpy.run_path(TOOL, run_name="names_accuracy"))


def row(word, category, count):
    lst = int(category) if category.isdigit() else 0
    return {"word": word, "list": lst, "range": 1, "count": count, "files": [count],
            "category": category}


# 22 tokens: lists 13 (THE, BROWN, and GONNA of a supplementary list), detected names 6
# (OKAFOR, LAGOS, SMITH), in no list 3 (ZUMA, KESTREL).
REPORT_A = {
    "summary": {"total": {"tokens": 22, "types": 7}},
    "coverage": {"lists_only": {"percent": 59.0909, "reach95": None, "reach98": None},
                 "known": {"percent": 86.3636, "reach95": None, "reach98": None}},
    "types": [row("THE", "1", 10), row("BROWN", "2", 2), row("GONNA", "spoken", 1),
              row("OKAFOR", "names", 3), row("LAGOS", "names", 2), row("SMITH", "names", 1),
              row("ZUMA", "none", 2), row("KESTREL", "none", 1)],
    "proper_nouns": [
        {"word": w, "count": n, "range": 1, "capitalised_mid_sentence": n,
         "sentence_initial": 0} for w, n in (("OKAFOR", 3), ("LAGOS", 2), ("SMITH", 1))],
}
# BROWN is known through list 2 already; ZUMA is a name the run missed; SMITH is no name.
NAMES_A = "# hand-marked\nOKAFOR\nLAGOS\n\nBROWN\nzuma\n"

# 10 tokens: lists 8, one detected name that is right (ADA, 2); nothing missed.
REPORT_B = {
    "summary": {"total": {"tokens": 10, "types": 2}},
    "coverage": {"lists_only": {"percent": 80.0}, "known": {"percent": 100.0}},
    "types": [row("A", "1", 8), row("ADA", "names", 2)],
    "proper_nouns": [{"word": "ADA", "count": 2, "range": 1, "capitalised_mid_sentence": 2,
                      "sentence_initial": 0}],
}
NAMES_B = "ADA\n"


class NamesAccuracyTest(unittest.TestCase):
    def setUp(self):
        self.tool = load_tool()
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        for stem, report, names in (("a", REPORT_A, NAMES_A), ("b", REPORT_B, NAMES_B)):
            with open(os.path.join(self.dir, stem + ".txt"), "w") as f:
                f.write("text\n")
            with open(os.path.join(self.dir, stem + ".names"), "w") as f:
                f.write(names)
            with open(os.path.join(self.dir, stem + ".json"), "w") as f:
                json.dump(report, f)

    def tearDown(self):
        self.tmp.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_precision_recall_and_gap_of_one_text(self):
        r = self.tool.measure(REPORT_A, self.tool.read_names(self.path("a.names")))
        f = self.tool.result_figures(r)
        self.assertEqual(r["tp"], 2)
        self.assertEqual(r["fp"], ["SMITH"])
        self.assertEqual(r["fn"], ["ZUMA"])
        self.assertEqual(r["listed"], ["BROWN"])
        self.assertAlmostEqual(f["precision"], 2 / 3)
        self.assertAlmostEqual(f["recall"], 2 / 3)  # BROWN is not counted as missed
        # hand: lists 13 + marked names in no list 3 + 2 + 2 = 20 of 22
        self.assertAlmostEqual(f["hand"], 20 / 22 * 100)
        self.assertAlmostEqual(f["known"], 86.3636, places=4)
        self.assertAlmostEqual(f["gap"], 86.3636 - 20 / 22 * 100, places=4)

    def test_pooled_figures_add_up_counts_and_tokens(self):
        results = [self.tool.measure(REPORT_A, self.tool.read_names(self.path("a.names"))),
                   self.tool.measure(REPORT_B, self.tool.read_names(self.path("b.names")))]
        p = self.tool.pool(results)
        self.assertEqual((p["tp"], p["n_fp"], p["n_fn"], p["n_listed"]), (3, 1, 1, 1))
        self.assertAlmostEqual(p["precision"], 3 / 4)
        self.assertAlmostEqual(p["recall"], 3 / 4)
        self.assertAlmostEqual(p["hand"], (20 + 10) / 32 * 100)
        self.assertAlmostEqual(p["known"], (86.3636 * 22 / 100 + 10) / 32 * 100, places=4)

    def test_command_line_prints_the_table_and_the_words(self):
        proc = subprocess.run(
            [sys.executable, TOOL, "--json-in", self.path("a.json"), "--json-in",
             self.path("b.json"), self.path("a.txt"), self.path("b.txt")],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        lines = proc.stdout.splitlines()
        a = next(line.split() for line in lines if line.startswith("a.txt "))
        # text words detected marked listed TP FP FN precision recall known hand gap
        self.assertEqual(a, ["a.txt", "22", "3", "4", "1", "2", "1", "1", "0.667", "0.667",
                             "86.36", "90.91", "-4.55"])
        pooled = next(line.split() for line in lines if line.startswith("all "))
        self.assertEqual(pooled[5:10], ["3", "1", "1", "0.750", "0.750"])
        self.assertIn("  FP (1): SMITH(1)", lines)
        self.assertIn("  FN (1): ZUMA(2)", lines)
        self.assertIn("  marked, in a list (1): BROWN(2)", lines)


if __name__ == "__main__":
    unittest.main()
