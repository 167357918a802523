#!/usr/bin/env python3
"""The word count a Python user would write: letter runs, upper-cased, in a collections.Counter;
writes count and word, most frequent first.  Usage: wordcount.py TEXT OUTPUT"""

import collections
import re
import sys

WORD = re.compile(rb"[A-Z]+")


def main(source, target):
    counts = collections.Counter()
    rest = b""
    with open(source, "rb") as text:
        while chunk := text.read(1 << 20):
            chunk = rest + chunk
            cut = chunk.rfind(b"\n") + 1  # a word must not be split between chunks
            counts.update(WORD.findall(chunk[:cut].upper()))
            rest = chunk[cut:]
    counts.update(WORD.findall(rest.upper()))
    with open(target, "wb") as out:
        for word, count in counts.most_common():
            out.write(b"%7d %s\n" % (count, word))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
