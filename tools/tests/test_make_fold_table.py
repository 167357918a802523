#!/usr/bin/env python3
"""common/fold_table.h is what tools/make-fold-table makes of the Unicode data it names."""

import os
import re
import subprocess
import sys
import unicodedata
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
TABLE = os.path.join(TOOLS, os.pardir, "common", "fold_table.h")


class FoldTableTest(unittest.TestCase):
    def test_committed_table_is_the_scripts_output(self):
        with open(TABLE, encoding="utf-8") as f:
            committed = f.read()
        version = re.search(r'kUnicodeVersion\[\] = "([^"]+)"', committed).group(1)
        if version != unicodedata.unidata_version:
            self.skipTest("the table is of Unicode %s, this Python has %s"
                          % (version, unicodedata.unidata_version))
        made = subprocess.run([sys.executable, os.path.join(TOOLS, "make-fold-table"), "-"],
                              capture_output=True, encoding="utf-8", check=True).stdout
        self.assertEqual(made, committed)


if __name__ == "__main__":
    unittest.main()
