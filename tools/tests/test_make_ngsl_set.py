#!/usr/bin/env python3
"""tools/make-ngsl-set over a tiny hand-made NGSL and NAWL."""

import filecmp
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
sys.path.insert(0, TOOLS)

from wordlists import common, ngsl  # noqa: E402

# Two bands and an academic list, lower case as the JSON has them.
NGSL = {
    "1000": {"be": ["is", "s", "isn"], "will": ["wills", "won", "ll"], "not": ["t"],
             "do": ["does", "don", "did"], "can": ["cans", "can't", "cannot"],
             "win": ["wins", "winning"], "build": ["builds", "building", "buildings"],
             "attach": ["attaches", "attached"], "bank": ["banks"], "river": ["rivers", "bank"]},
    "2000": {"absorb": ["absorbs", "absorbing", "absorbings"], "banks": ["banking"],
             "to do": ["to dos"]},
}
NAWL = {"statistic": ["statistics"], "banking": ["bankings"]}

# What the dictionary and WordNet are asked: every word but the odd plural exists, and
# "absorbing" is neither a noun nor a verb.
DICTIONARY = {w for band in NGSL.values() for h, ms in band.items() for w in [h] + ms} \
    | {w for h, ms in NAWL.items() for w in [h] + ms}
DICTIONARY -= {"absorbings", "attaches", "bankings"}
NOUNS_VERBS = {"attach", "build", "building", "absorb"}


def sources():
    return [("NGSL 1-1000", list(NGSL["1000"].items())),
            ("NGSL 1001-2000", list(NGSL["2000"].items())), ("NAWL", list(NAWL.items()))]


class BuildListsTest(unittest.TestCase):
    def setUp(self):
        self.log = []
        self.lists = ngsl.build_lists(sources(), DICTIONARY, NOUNS_VERBS, self.log.append)
        self.family = {}
        for number, families in enumerate(self.lists, 1):
            for head, members in families:
                self.family[head] = (number, members)

    def test_families(self):
        cases = [
            # headword: (list, members) -- why
            ("BE", (1, ["IS", "S", "ISN"])),            # contraction pieces where NGSL has them
            ("WILL", (1, ["WILLS", "LL"])),             # WON, the past of win, is taken out ...
            ("WIN", (1, ["WINS", "WINNING", "WON"])),   # ... and goes to WIN
            ("NOT", (1, ["T"])),
            ("DO", (1, ["DOES", "DON", "DID"])),
            ("CAN", (1, ["CANS", "CANNOT"])),           # can't -> CAN, its headword, kept once
            ("BUILD", (1, ["BUILDS", "BUILDING", "BUILDINGS"])),  # a real -ings plural stays
            ("ATTACH", (1, ["ATTACHES", "ATTACHED"])),  # unknown to the dictionary, but a verb
            ("BANK", (1, ["BANKS"])),                   # BANKS, a later headword, stays here
            ("RIVER", (1, ["RIVERS"])),                 # BANK is the earlier family's headword
            ("ABSORB", (2, ["ABSORBS", "ABSORBING"])),  # odd member left out
            ("BANKING", (2, [])),                       # headword BANKS lost: first member heads
            ("STATISTIC", (3, ["STATISTICS"])),
        ]
        for head, expected in cases:
            with self.subTest(head=head):
                self.assertEqual(self.family.get(head), expected)
        # BANKING (NAWL) loses its headword to list 2 and its odd plural: nothing left, dropped.
        # "to do" and "to dos" are not single words: dropped too.
        self.assertEqual(set(self.family), {h for h, _ in cases})

    def test_order_and_log(self):
        self.assertEqual([h for h, _ in self.lists[0]],
                         ["BE", "WILL", "NOT", "DO", "CAN", "WIN", "BUILD", "ATTACH", "BANK",
                          "RIVER"])
        expected = [
            "split: \"can't\" in NGSL 1-1000 family 'can' -> CAN (other pieces left out: T)",
            "moved: contraction piece WON from WILL (list 1) to WIN (list 1)",
            "two families: BANK stays in BANK (list 1), left out of RIVER (list 1)",
            "two families: BANKS stays in BANK (list 1), left out of BANKS (list 2)",
            "headword: family BANKS (list 2) is headed by BANKING",
            "dropped: family BANKING (list 3) has no form left",
            "dropped: NGSL 1001-2000 family 'to do' has no form left",
            "left out: odd member 'absorbings' in NGSL 1001-2000 family 'absorb'",
        ]
        for line in expected:
            with self.subTest(line=line):
                self.assertIn(line, self.log)
        self.assertEqual(common.conflicts(list(zip("123", self.lists))), [])

    def test_without_dictionary_odd_members_stay(self):
        lists = ngsl.build_lists(sources(), None, frozenset(), lambda line: None)
        absorb = dict(lists[1])["ABSORB"]
        self.assertIn("ABSORBINGS", absorb)

    def test_irregular_comparatives_join_the_first_family_of_their_base(self):
        src = [("L1", [("well", ["wells"]), ("good", ["goods"])]), ("L2", [("far", [])])]
        comparatives = {"better": ["good", "well"], "best": ["good"], "goods": ["good"],
                        "worse": ["bad"], "farther": ["far"]}
        log = []
        lists = ngsl.build_lists(src, None, frozenset(), log.append, comparatives)
        self.assertEqual(lists, [[("WELL", ["WELLS", "BETTER"]), ("GOOD", ["GOODS", "BEST"])],
                                 [("FAR", ["FARTHER"])]])
        self.assertIn("added: comparative FARTHER to FAR (list 2)", log)


class ClosedClassTest(unittest.TestCase):
    def test_ordinals(self):
        cases = [("FOUR", "FOURTH"), ("ONE", "FIRST"), ("TWELVE", "TWELFTH"),
                 ("TWENTY", "TWENTIETH"), ("FORTY", "FORTIETH"), ("TWENTY-ONE", "TWENTY-FIRST"),
                 ("NINETY-NINE", "NINETY-NINTH"), ("EIGHT", "EIGHTH"), ("HUNDRED", "HUNDREDTH")]
        for cardinal, expected in cases:
            with self.subTest(cardinal=cardinal):
                self.assertEqual(ngsl.ordinal(cardinal), expected)

    def test_numbers_are_whole(self):
        families = dict(ngsl.number_families())
        # Zero, 1-19, the tens, 21-99 but the tens, hundred to trillion.
        self.assertEqual(len(families), 1 + 19 + 8 + 72 + 5)
        self.assertEqual(families["SIX"], ["SIXES", "SIXTH", "SIXTHS"])
        self.assertEqual(families["TWO"], ["TWOS", "SECOND"])
        self.assertEqual(families["FIFTY-FIVE"], ["FIFTY-FIFTH"])
        self.assertEqual(families["MILLION"], ["MILLIONS", "MILLIONTH", "MILLIONTHS"])
        lists = {name: fams for name, _, _, fams in ngsl.closed_class_lists()}
        calendar = {head for head, _ in lists["calendar.txt"]}
        self.assertLessEqual(set(ngsl.DAYS + ngsl.MONTHS), calendar)
        self.assertEqual(len(lists["letters.txt"]), 26)

    def test_forms_of_the_numbered_lists_stay_there(self):
        log = []
        kept = ngsl.without_listed([("ONE", ["ONES", "FIRST"]), ("TWO", ["TWOS"]), ("SIX", [])],
                                   {"ONE", "ONES", "TWO", "TWOS"}, log.append, "numbers.txt")
        self.assertEqual(kept, [("FIRST", []), ("SIX", [])])
        self.assertIn("supplementary: TWOS is in a numbered list, left out of numbers.txt", log)


class ToolTest(unittest.TestCase):
    def run_tool(self, folder, out):
        subprocess.run([sys.executable, os.path.join(TOOLS, "make-ngsl-set"),
                        "--ngsl", os.path.join(folder, "NGSL.json"),
                        "--nawl", os.path.join(folder, "NAWL.json"), "--out", out,
                        "--no-dictionary"], check=True, capture_output=True)

    def test_files_and_same_bytes_twice(self):
        with tempfile.TemporaryDirectory() as tmp:
            band = {"zone": ["zones"], "one": ["ones"], "march": ["marches"]}
            for name, data in (("NGSL.json", dict(NGSL, **{"3000": band})),
                               ("NAWL.json", NAWL)):
                with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                    json.dump(data, f)
            a, b = os.path.join(tmp, "a"), os.path.join(tmp, "b")
            self.run_tool(tmp, a)
            self.run_tool(tmp, b)
            names = sorted(os.listdir(a))
            self.assertEqual(names, ["BASEWRD1.txt", "BASEWRD2.txt", "BASEWRD3.txt",
                                     "BASEWRD4.txt", "CHANGES.txt", "LICENSE", "calendar.txt",
                                     "letters.txt", "numbers.txt", "set.json", "titles.txt"])
            match, mismatch, errors = filecmp.cmpfiles(a, b, names, shallow=False)
            self.assertEqual((mismatch, errors), ([], []))
            with open(os.path.join(a, "BASEWRD3.txt"), "rb") as f:
                self.assertEqual(f.read(), b"ZONE\r\n\tZONES\r\nONE\r\n\tONES\r\n"
                                           b"MARCH\r\n\tMARCHES\r\n")
            # The supplementary lists leave out what a numbered list holds.
            with open(os.path.join(a, "numbers.txt"), "rb") as f:
                self.assertTrue(f.read().startswith(b"ZERO\r\n\tZEROS\r\n\tZEROES\r\n"
                                                    b"FIRST\r\nTWO\r\n\tTWOS\r\n"))
            with open(os.path.join(a, "calendar.txt"), "rb") as f:
                self.assertIn(b"\r\nFEBRUARY\r\nAPRIL\r\n", f.read())
            with open(os.path.join(a, "BASEWRD1.txt"), "rb") as f:
                self.assertTrue(f.read().startswith(b"BE\r\n\tIS\r\n\tS\r\n\tISN\r\nWILL\r\n"))
            with open(os.path.join(a, "set.json"), encoding="utf-8") as f:
                manifest = json.load(f)
            # no class file; the quality key comes from the committed measurement
            self.assertEqual(list(manifest),
                             [k for k in common.MANIFEST_KEYS if k != "classes"])
            self.assertEqual([x["title"] for x in manifest["lists"]],
                             ["NGSL 1-1000", "NGSL 1001-2000", "NGSL 2001-2801", "NAWL"])
            self.assertEqual([(x["file"], x["kind"]) for x in manifest["supplements"]],
                             [("numbers.txt", "other"), ("calendar.txt", "other"),
                              ("titles.txt", "abbreviations"), ("letters.txt", "marginal")])
            with open(os.path.join(a, "LICENSE"), encoding="utf-8") as f:
                text = f.read()
            for needle in ("CC BY-SA 4.0", "Browne, C., Culligan, B., & Phillips, J."):
                self.assertIn(needle, text)

    def test_shipped_sets_hold_every_form_of_their_sources(self):
        # The form once held back from the shipped lists is there again: the headword of its
        # family in ngsl's list 4, with its plural, and a member in open-25's list 3. It is known
        # here by the SHA-256 of its spelling.
        held = "168c9b58ff1982d1c0f2a742434425a21d7f91a9689b92916ab1450678fb7048"

        def lines(folder, name):
            with open(os.path.join(TOOLS, os.pardir, "lists", folder, name), "rb") as f:
                return f.read().split(b"\r\n")

        def isheld(form):
            return hashlib.sha256(form).hexdigest() == held

        ngsl_lines = lines("ngsl", "BASEWRD4.txt")
        heads = [i for i, line in enumerate(ngsl_lines) if isheld(line)]
        self.assertEqual(len(heads), 1, "ngsl")
        head = ngsl_lines[heads[0]]
        self.assertEqual(ngsl_lines[heads[0] + 1], b"\t" + head + b"S")
        self.assertTrue(any(line.startswith(b"\t") and isheld(line[1:])
                            for line in lines("open-25", "BASEWRD3.txt")), "open-25")


if __name__ == "__main__":
    unittest.main()
