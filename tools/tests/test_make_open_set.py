#!/usr/bin/env python3
"""The core of tools/make-open-set (wordlists/openset.py) over a tiny input held in memory,
and the set folder it writes."""

import filecmp
import json
import os
import runpy
import sys
import tempfile
import types
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
sys.path.insert(0, TOOLS)

from wordlists import common, openset  # noqa: E402

# (word as the frequency data spells it, count): a capital means written so more often.
FREQUENCIES = [
    ("the", 900), ("be", 100), ("s", 300), ("go", 200), ("went", 90), ("goes", 10), ("walk", 60),
    ("walked", 30), ("walking", 25), ("happy", 50), ("happiness", 20), ("unhappy", 5),
    ("teach", 30), ("teacher", 40), ("corn", 40), ("corner", 35), ("even", 70),
    ("evening", 45), ("James", 80), ("jam", 12), ("Bill", 65), ("Mr", 55), ("oh", 95),
    ("x", 3), ("news", 25), ("new", 60), ("Paris", 33),
]


def inputs(**changes):
    base = dict(
        frequencies=list(FREQUENCIES),
        exceptions={"went": ["go"]},
        pos={"n": {"walk", "corn", "corner", "teacher", "happiness", "jam", "news", "bill",
                   "evening", "the", "be"},
             "v": {"go", "walk", "teach", "corn", "even", "jam"},
             "a": {"happy", "unhappy", "new", "even"},
             "r": set()},
        links={frozenset({"teacher", "teach"})},
        dictionary={"the", "go", "went", "goes", "walk", "walked", "walking", "happy",
                    "happiness", "unhappy", "teach", "teacher", "corn", "corner", "even",
                    "evening", "jam", "bill", "oh", "news", "new"},
        core_words={"the", "go", "walk", "bill", "new"},
        name_forms={"Bill", "Paris", "James"},
        abbreviations={"Mr"},
        interjections={"oh"},
        false_links={("evening", "even")},
        list_size=4, list_count=25)
    base.update(changes)
    return openset.Inputs(**base)


def family_of(result):
    where = {}
    for number, families in enumerate(result.lists, 1):
        for head, members in families:
            where[head] = (number, members)
            for m in members:
                where[m] = (number, head)
    return where


class BuildTest(unittest.TestCase):
    def setUp(self):
        self.result = openset.build(inputs())
        self.where = family_of(self.result)

    def test_families_and_supplements(self):
        cases = [
            # word: (list, headword) -- why
            ("WENT", (1, "GO")),         # WordNet's exception list
            ("GOES", (1, "GO")),         # regular -es, verb base
            ("WALKED", (1, "WALK")),     # regular -ed
            ("WALKING", (1, "WALK")),    # regular -ing
            ("HAPPINESS", (2, "HAPPY")),  # plain derivation -ness
            ("UNHAPPY", (2, "HAPPY")),   # plain prefix un-
            ("TEACHER", (2, "TEACH")),   # -er, related by WordNet
            ("S", (1, "BE")),            # contraction piece
        ]
        for word, expected in cases:
            with self.subTest(word=word):
                self.assertEqual(self.where.get(word), expected)
        heads = {h for families in self.result.lists for h, _ in families}
        # CORNER: an -er WordNet does not relate to CORN; EVENING: a reviewed exception;
        # NEWS: NEW is no noun or verb, so no plural; BILL: a name and an everyday word.
        for head in ("CORNER", "EVENING", "NEWS", "NEW", "BILL", "JAM"):
            with self.subTest(head=head):
                self.assertIn(head, heads)
        self.assertEqual(self.result.names, sorted(["JAMES", "PARIS"]))
        self.assertEqual(self.result.abbreviations, ["MR"])
        self.assertIn("OH", self.result.marginal)
        self.assertIn("X", self.result.marginal)
        self.assertNotIn("S", self.result.marginal)
        for word in ("JAMES", "PARIS", "MR", "OH", "X"):
            self.assertNotIn(word, self.where)

    def test_ranking_by_summed_frequency(self):
        totals = [(h, t) for h, t, _ in self.result.families]
        self.assertEqual(totals[:4], [("the", 900), ("be", 400), ("go", 300), ("walk", 115)])
        self.assertEqual([h for h, _ in self.result.lists[0]], ["THE", "BE", "GO", "WALK"])
        # members most frequent first; GONNA, a form of the spoken-forms table, joins at 0
        self.assertEqual(self.result.lists[0][2], ("GO", ["WENT", "GOES", "GONNA"]))
        sizes = [len(f) for f in self.result.lists]
        self.assertTrue(all(size == 4 for size in sizes[:-1]) and 0 < sizes[-1] <= 4)

    def test_exception_file_only_cuts_its_link(self):
        result = openset.build(inputs(false_links=set()))
        self.assertEqual(family_of(result)["EVENING"], (1, "EVEN"))
        self.assertEqual(common.conflicts(
            [(str(k), f) for k, f in enumerate(result.lists)]
            + [("names", [(w, []) for w in result.names])]), [])

    def test_written_set_is_the_same_twice(self):
        tool = types.SimpleNamespace(**runpy.run_path(os.path.join(TOOLS, "make-open-set"),
                                                      run_name="make_open_set"))
        package = {"license": "ISC", "version": "2.0.0"}
        with tempfile.TemporaryDirectory() as tmp:
            folders = [os.path.join(tmp, name) for name in ("a", "b")]
            for folder in folders:
                tool.write_set(folder, openset.build(inputs()), 4, package, "ISC licence text\n")
            names = sorted(os.listdir(folders[0]))
            self.assertEqual(names[:3], ["BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt"])
            self.assertIn("LICENSE", names)
            _, mismatch, errors = filecmp.cmpfiles(*folders, names, shallow=False)
            self.assertEqual((mismatch, errors), ([], []))
            with open(os.path.join(folders[0], "BASEWRD1.txt"), "rb") as f:
                self.assertTrue(f.read().startswith(b"THE\r\nBE\r\n\tS\r\n"))
            with open(os.path.join(folders[0], "names.txt"), "rb") as f:
                self.assertEqual(f.read(), b"JAMES\r\nPARIS\r\n")
            with open(os.path.join(folders[0], "set.json"), encoding="utf-8") as f:
                manifest = json.load(f)
            self.assertEqual(list(manifest), list(common.MANIFEST_KEYS))
            self.assertEqual([s["kind"] for s in manifest["supplements"]],
                             ["names", "marginal", "abbreviations"])


if __name__ == "__main__":
    unittest.main()
