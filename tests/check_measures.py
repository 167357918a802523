#!/usr/bin/env python3
"""Works out the figures of lexical diversity, dispersion and keyness on its own, from their
definitions, over the tokens that measure-texts cuts, and checks every figure measure-texts prints
against them to 1e-6.

usage: check_measures.py MEASURE_TEXTS

The runs: the twelve Brown samples (examples/texts and tests/fixtures/measures/texts) with MATTR
windows of 50 and 100, the Gettysburg Address with a text shorter than a window, and one text
alone (no dispersion)."""

import glob
import json
import math
import os
import statistics
import subprocess
import sys
from collections import Counter

TOLERANCE = 1e-6
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
THRESHOLD = 0.72
DRAWS = 42


def ttr(tokens):
    return len(set(tokens)) / len(tokens) if tokens else None


def mattr(tokens, window):
    if window <= 0 or len(tokens) < window:
        return None
    windows = len(tokens) - window + 1
    return sum(len(set(tokens[i:i + window])) for i in range(windows)) / windows / window


def mtld_factors(tokens):
    factors, types, count = 0.0, set(), 0
    for token in tokens:
        count += 1
        types.add(token)
        if len(types) / count < THRESHOLD:
            factors += 1
            types, count = set(), 0
    if count:
        factors += (1 - len(types) / count) / (1 - THRESHOLD)
    return factors


def mtld(tokens):
    forward, backward = mtld_factors(tokens), mtld_factors(tokens[::-1])
    if forward == 0 or backward == 0:
        return None, None, None
    n = len(tokens)
    return (n / forward + n / backward) / 2, forward, backward


def lchoose(n, k):
    return math.lgamma(n + 1) - math.lgamma(k + 1) - math.lgamma(n - k + 1)


def hdd(tokens):
    n = len(tokens)
    if n < DRAWS:
        return None
    total = 0.0
    for count in Counter(tokens).values():
        none = 0.0
        if n - count >= DRAWS:
            none = math.exp(lchoose(n - count, DRAWS) - lchoose(n, DRAWS))
        total += 1 - none
    return total / DRAWS


def diversity(tokens, window):
    value, forward, backward = mtld(tokens)
    return {"tokens": len(tokens), "types": len(set(tokens)), "ttr": ttr(tokens),
            "mattr": {"window": window, "value": mattr(tokens, window)},
            "mtld": {"threshold": THRESHOLD, "value": value, "factors_forward": forward,
                     "factors_backward": backward},
            "hdd": {"draws": DRAWS, "value": hdd(tokens)}}


def dispersion(counts, sizes):
    parts, total, size = len(counts), sum(counts), sum(sizes)
    found = sum(1 for c in counts if c > 0)
    row = {"range": found, "range_percent": 100 * found / parts,
           "per_million": total / size * 1e6, "juilland_d": None, "dp": None, "dp_norm": None}
    if parts < 2 or total == 0:
        return row
    normed = [c / s for c, s in zip(counts, sizes)]
    mean = statistics.fmean(normed)
    row["juilland_d"] = 1 - (statistics.pstdev(normed) / mean) / math.sqrt(parts - 1)
    shares = [s / size for s in sizes]
    row["dp"] = sum(abs(c / total - s) for c, s in zip(counts, shares)) / 2
    row["dp_norm"] = row["dp"] / (1 - min(shares))
    return row


def xlogx(x):
    return x * math.log(x) if x > 0 else 0.0


def keyness(a, c, b, d):
    # G2 as 2 (sum of the cells' x ln x - the margins' + N ln N), the same statistic written
    # without the expected counts.
    cells = [a, b, c - a, d - b]
    n = c + d
    g2 = 2 * (sum(xlogx(x) for x in cells) - xlogx(a + b) - xlogx(n - a - b)
              - xlogx(c) - xlogx(d) + xlogx(n))
    g2 = max(g2, 0.0)
    if a / c < b / d:
        g2 = -g2
    half_a, half_b = (a or 0.5), (b or 0.5)
    levels = sum(1 for critical in (3.84, 6.63, 10.83, 15.13) if abs(g2) >= critical)
    return {"target": a, "reference": b, "target_per_million": a / c * 1e6,
            "reference_per_million": b / d * 1e6, "g2": g2,
            "p": math.erfc(math.sqrt(abs(g2) / 2)),
            "log_ratio": math.log2((half_a / c) / (half_b / d)),
            "pct_diff": (a / c - b / d) / (b / d) * 100 if b else None, "significance": levels}


def compare(where, got, want, faults):
    if isinstance(want, dict):
        if not isinstance(got, dict) or set(got) != set(want):
            faults.append(f"{where}: keys {sorted(got) if isinstance(got, dict) else got} "
                          f"against {sorted(want)}")
            return
        for key in want:
            compare(f"{where}.{key}", got[key], want[key], faults)
    elif want is None or got is None:
        if got is not want:
            faults.append(f"{where}: {got} against {want}")
    elif isinstance(want, float) or isinstance(got, float):
        if abs(got - want) > TOLERANCE:
            faults.append(f"{where}: {got!r} against {want!r}")
    elif got != want:
        faults.append(f"{where}: {got} against {want}")


def check(program, paths, window):
    out = json.loads(subprocess.run([program, "--window", str(window)] + paths, check=True,
                                    capture_output=True, text=True).stdout)
    faults = []
    texts = [t["tokens"] for t in out["texts"]]
    if [t["path"] for t in out["texts"]] != paths:
        faults.append("the texts are not those asked for")
    for path, text in zip(paths, out["texts"]):
        compare(os.path.basename(path), text["diversity"], diversity(text["tokens"], window),
                faults)
    compare("run", out["diversity"], diversity([t for text in texts for t in text], window), faults)

    words = sorted({t for text in texts for t in text})
    sizes = [len(text) for text in texts]
    counts = {w: [0] * len(texts) for w in words}
    for i, text in enumerate(texts):
        for t in text:
            counts[t][i] += 1
    got = {row["word"]: row for row in out["dispersion"]}
    if sorted(got) != words:
        faults.append("dispersion: not one row for each word")
    for w in words:
        want = dict(dispersion(counts[w], sizes), word=w)
        compare(f"dispersion of {w}", got.get(w), want, faults)

    half = len(texts) // 2
    c, d = sum(sizes[:half]), sum(sizes[half:])
    keys = out["keyness"]
    compare("keyness", {k: keys[k] for k in ("target", "reference")},
            {"target": {"texts": half, "tokens": c},
             "reference": {"texts": len(texts) - half, "tokens": d}}, faults)
    got = {row["word"]: row for row in keys["rows"]}
    if half > 0 and c > 0 and d > 0:
        for w in words:
            want = dict(keyness(sum(counts[w][:half]), c, sum(counts[w][half:]), d), word=w)
            compare(f"keyness of {w}", got.get(w), want, faults)
    return faults, len(words)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    brown = sorted(glob.glob(os.path.join(ROOT, "examples", "texts", "*.txt"))
                   + glob.glob(os.path.join(HERE, "fixtures", "measures", "texts", "*.txt")),
                   key=os.path.basename)
    if len(brown) != 12:
        sys.exit(f"expected the twelve Brown samples, found {len(brown)}")
    gettysburg = os.path.join(HERE, "fixtures", "measures", "gettysburg.txt")
    short = os.path.join(HERE, "fixtures", "words", "one.txt")
    runs = [(brown, 50), (brown, 100), ([gettysburg, short], 50), ([brown[0]], 50)]
    failed = 0
    for paths, window in runs:
        faults, words = check(program, paths, window)
        name = f"{len(paths)} texts, window {window}"
        if faults:
            failed += 1
            print(f"FAIL {name}: {len(faults)} figures differ")
            for fault in faults[:20]:
                print("  " + fault)
        else:
            print(f"ok {name}: {words} words")
    print(f"{len(runs) - failed} of {len(runs)} runs agree")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
