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


class GlossTest(unittest.TestCase):
    """Affixes that need WordNet's relation or a gloss that names the base."""

    def build(self, glosses, false_links=set()):
        frequencies = [("the", 900), ("waiter", 30), ("waitress", 20), ("host", 40),
                       ("hostess", 10), ("corn", 40), ("cornet", 5), ("man", 80),
                       ("foreman", 8), ("ambition", 12), ("ambitious", 9)]
        pos = {"n": {"waiter", "waitress", "host", "hostess", "corn", "cornet", "man",
                     "foreman", "ambition", "the"},
               "v": {"host"}, "a": {"ambitious"}, "r": set()}
        inp = openset.Inputs(frequencies=frequencies, pos=pos, glosses=glosses,
                             false_links=false_links, dictionary={w for w, _ in frequencies},
                             list_size=100)
        return openset.build(inp)

    def test_accepted_and_refused_by_the_gloss(self):
        glosses = {
            "waitress": {"a", "woman", "waiter"},             # names the base
            "hostess": {"a", "woman", "who", "hosts"},         # an inflected form of it
            "foreman": {"a", "man", "who", "leads", "workers"},
            "cornet": {"a", "brass", "instrument", "cornea"},  # only looks like the base
            "ambitious": {"having", "a", "strong", "desire"},  # the base is not there
        }
        cases = [("waitress", ("waiter", "-ess gloss")), ("hostess", ("host", "-ess gloss")),
                 ("foreman", ("man", "fore- gloss")), ("cornet", None), ("ambitious", None)]
        parents = self.build(glosses).parents
        for word, parent in cases:
            with self.subTest(word=word):
                self.assertEqual(parents.get(word), parent)
        # Without its gloss no such affix joins two words.
        self.assertNotIn("waitress", self.build({}).parents)

    def test_reviewed_false_link_is_cut(self):
        glosses = {"foreman": {"a", "man", "who", "leads", "workers"}}
        result = self.build(glosses, false_links={("foreman", "man")})
        self.assertNotIn("foreman", result.parents)
        self.assertIn("FOREMAN", [h for h, _ in result.lists[0]])


class PoolTest(unittest.TestCase):
    def test_dictionary_words_join_at_a_count_of_zero(self):
        def where(frequencies):
            inp = openset.Inputs(
                frequencies=frequencies, pos={"v": {"walk", "state"}},
                dictionary={"the", "walk", "stating"},
                extra_words={"walked", "statin", "zyzzyva", "the"},
                wiki=["the", "walk", "walked", "statin", "stating"], list_size=10)
            return family_of(openset.build(inp))

        base = [("the", 900), ("walk", 50), ("stating", 20)]
        cases = [
            # frequencies, word: (list, headword) or None when in no list
            (base, "WALKED", (1, "WALK")),         # a form of a family, at 0
            (base, "STATIN", (1, [])),             # a word of its own, not a dropped g
            (base, "ZYZZYVA", None),               # Wikipedia does not rank it
            (base + [("statin", 3)], "STATIN", (1, "STATING")),  # the data's dropped g
        ]
        for frequencies, word, expected in cases:
            with self.subTest(word=word, frequencies=len(frequencies)):
                self.assertEqual(where(frequencies).get(word), expected)


class RankingTest(unittest.TestCase):
    FREQUENCIES = [("the", 900), ("dude", 50), ("okay", 40), ("budget", 10)]

    def heads(self, books):
        inp = openset.Inputs(frequencies=list(self.FREQUENCIES), books=books,
                             dictionary={w for w, _ in self.FREQUENCIES}, list_size=10)
        result = openset.build(inp)
        self.assertEqual(dict((h, t) for h, t, _ in result.families)["budget"], 10)
        return [h for h, _ in result.lists[0]]

    def test_mean_log_rank_of_spoken_and_written(self):
        cases = [
            # Ranks spoken / written: THE 1/2, BUDGET 4/1, DUDE 2/4, OKAY 3/3; the means of
            # their logs put BUDGET (log 2) before DUDE (log 2.83) and OKAY (log 3).
            ({"budget": 9000, "the": 5000, "okay": 3000, "dude": 1},
             ["THE", "BUDGET", "DUDE", "OKAY"]),
            # Equal means (DUDE and BUDGET at 2/4 and 4/2): the subtitle count decides.
            ({"the": 9000, "budget": 5000, "okay": 3000, "dude": 1},
             ["THE", "DUDE", "BUDGET", "OKAY"]),
            # No written counts: the subtitle counts alone.
            ({}, ["THE", "DUDE", "OKAY", "BUDGET"]),
        ]
        for books, expected in cases:
            with self.subTest(books=books):
                self.assertEqual(self.heads(books), expected)

    def test_written_share_of_a_word_the_books_lack(self):
        counts = {"the": 600, "of": 300, "rare": 100}
        books = {"the": 800, "of": 150, "tome": 50}
        shares = openset.written_frequencies(counts, ["the", "of", "tome", "rare"], books)
        self.assertEqual(shares["tome"], 0.05)
        # RARE, 4th to Wikipedia: the subtitle curve past its 3 ranks (0.1 * 3 / 4), times the
        # median ratio of books to curve of the rarer book words, at most the least book share.
        self.assertGreater(shares["rare"], 0)
        self.assertLessEqual(shares["rare"], 0.05)
        self.assertNotIn("word", shares)
        self.assertEqual(openset.written_frequencies(counts, ["the"], {}), {})


class SetFolderTest(unittest.TestCase):
    def test_class_file_makes_the_hyphen_a_separator(self):
        tool = types.SimpleNamespace(**runpy.run_path(os.path.join(TOOLS, "make-open-set"),
                                                      run_name="make_open_set"))
        with open(tool.CLASSES, "rb") as f:
            default = f.read().split(b"\r\n")
        quality = {"corpus": "c", "measure": "m",
                   "genres": [{"genre": "all", "texts": 1, "tokens": 9, "reach95": 1,
                               "reach98": None}]}
        with tempfile.TemporaryDirectory() as tmp:
            tool.write_set(tmp, openset.build(inputs()), 4, {"license": "ISC"}, "ISC\n",
                           quality=quality)
            with open(os.path.join(tmp, "kestrom.txt"), "rb") as f:
                lines = f.read().split(b"\r\n")
            with open(os.path.join(tmp, "set.json"), encoding="utf-8") as f:
                manifest = json.load(f)
        changed = [(a, b) for a, b in zip(default, lines) if a != b]
        self.assertEqual(len(lines), len(default))
        self.assertIn((b"- 1", b"- 0"), changed)
        self.assertTrue(all(a.startswith(b"#") for a, _ in changed if a != b"- 1"), changed)
        self.assertEqual(manifest["classes"], "kestrom.txt")
        self.assertEqual(manifest["quality"], quality)
        self.assertEqual(list(manifest)[-2:], ["classes", "quality"])


if __name__ == "__main__":
    unittest.main()
