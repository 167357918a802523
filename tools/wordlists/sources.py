"""Readers of the Debian data files the list-set makers use (packages wordnet-base, scowl and
wamerican). Each returns plain Python sets and dicts, so that the cores never read files."""

import glob
import os
import re

WORDNET = "/usr/share/wordnet"
SCOWL = "/usr/share/dict/scowl"
WAMERICAN = "/usr/share/dict/american-english"
PACKAGES = "wordnet-base scowl wamerican"

# SCOWL's spelling categories used here: the common core, American, British and Canadian
# spellings and their accepted variants (variant_3, "seldom used", is left out, and so is
# Australian, whose everyday words hold names elsewhere: bundy, zack).
SCOWL_SPELLINGS = ("english", "american", "british", "canadian", "variant_1", "variant_2")


class MissingData(Exception):
    pass


def require(*paths):
    for path in paths:
        if not os.path.exists(path):
            raise MissingData(f"{path} is missing: install the Debian packages {PACKAGES} "
                              f"(apt-get install {PACKAGES})")


def _read_words(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().split()


def scowl_files(category, max_size, spellings=SCOWL_SPELLINGS):
    """SCOWL files of a sub-category ("words", "proper-names", "upper", "abbreviations") up to a
    size, sorted by name."""
    found = []
    for path in glob.glob(os.path.join(SCOWL, "*")):
        m = re.fullmatch(r"(.+)-([a-z-]+)\.(\d+)", os.path.basename(path))
        if m and m.group(1) in spellings and m.group(2) == category \
                and int(m.group(3)) <= max_size:
            found.append(path)
    return sorted(found)


def scowl_words(category, max_size, spellings=SCOWL_SPELLINGS):
    """The entries of those files as they stand (case kept), without "'s" forms."""
    require(SCOWL)
    words = set()
    for path in scowl_files(category, max_size, spellings):
        words.update(w for w in _read_words(path) if not w.endswith("'s"))
    return words


def wamerican_words():
    require(WAMERICAN)
    return set(w for w in _read_words(WAMERICAN) if not w.endswith("'s"))


def dictionary_lower(max_size=95):
    """The entries in lower case of SCOWL's "words" lists up to max_size and of wamerican: the
    common words (a capitalised entry, a name, is not one)."""
    words = scowl_words("words", max_size) | wamerican_words()
    return {w for w in words if w == w.lower()}


def wordnet_index(pos):
    """The lemmas of WordNet's index.POS (noun, verb, adj, adv), lower case, single words."""
    path = os.path.join(WORDNET, "index." + pos)
    require(path)
    lemmas = set()
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            lemma = line.split(" ", 1)[0]
            if "_" not in lemma:
                lemmas.add(lemma)
    return lemmas


def wordnet_exceptions(pos):
    """WordNet's POS.exc: {inflected form: [base, ...]}, single words only."""
    path = os.path.join(WORDNET, pos + ".exc")
    require(path)
    table = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2 or "_" in parts[0]:
                continue
            bases = [b for b in parts[1:] if "_" not in b and b != parts[0]]
            if bases:
                table[parts[0]] = bases
    return table


WORDNET_POS = {"n": "noun", "v": "verb", "a": "adj", "s": "adj", "r": "adv"}


def wordnet_synsets():
    """Every synset of WordNet's data files as (pos, lexicographer file number, [lemma as
    written, ...], [(pointer, target offset, target pos, source/target hex), ...], offset); pos
    one of n v a r."""
    for pos in ("noun", "verb", "adj", "adv"):
        path = os.path.join(WORDNET, "data." + pos)
        require(path)
        with open(path, encoding="latin-1") as f:
            for line in f:
                if line.startswith(" "):
                    continue
                fields = line.split(" | ", 1)[0].split()
                offset, lexfile, ss_type = fields[0], int(fields[1]), fields[2]
                count = int(fields[3], 16)
                lemmas = [re.sub(r"\(.*\)$", "", fields[4 + 2 * i]) for i in range(count)]
                i = 4 + 2 * count
                pcount = int(fields[i])
                pointers = []
                for k in range(pcount):
                    sym, toff, tpos, st = fields[i + 1 + 4 * k: i + 5 + 4 * k]
                    pointers.append((sym, toff, "a" if tpos == "s" else tpos, st))
                yield ("a" if ss_type == "s" else ss_type), lexfile, lemmas, pointers, offset


# Lexicographer files of nouns whose capitalised lemmas are class words, not names: noun.time
# (days, months, feasts: Sunday stays one though Billy Sunday is an instance); noun.
# communication (languages) and, in noun.person, a lemma that WordNet derives from or to
# another word (American, Christian, Democrat), when it is no instance too (the peoples and
# languages Kansas, Cheyenne, Massachusetts are states); not a first name that happens to have
# a class sense (Michael the archangel, Daniel a wise judge).
TIME_LEXFILE = 28
LANGUAGE_LEXFILE = 10
PERSON_LEXFILE = 18


def wordnet_relations():
    """From WordNet's data files:
    links: set of frozenset({a, b}) of lower-case single-word lemmas that WordNet relates as
      derivationally related forms (+), adjective and derived adverb (\\) or antonyms (!);
    class_caps: lemmas written with a capital that are class words, not names: those of
      adjectives and of the noun synsets named above, without an instance hypernym (American,
      Monday, English);
    instance_caps: lemmas written with a capital found in instance synsets (Paris, John)."""
    synsets = {}
    for pos, lexfile, lemmas, pointers, offset in wordnet_synsets():
        synsets[(pos, offset)] = (lexfile, lemmas, pointers)
    links = set()
    class_caps = set()
    person_caps = set()
    instance_caps = set()
    for (pos, offset), (lexfile, lemmas, pointers) in synsets.items():
        instance = any(sym == "@i" for sym, _, _, _ in pointers)
        for index, lemma in enumerate(lemmas, 1):
            if not lemma[:1].isupper() or "_" in lemma:
                continue
            if instance:
                instance_caps.add(lemma)
            elif pos == "a" or (pos == "n" and lexfile == TIME_LEXFILE):
                class_caps.add(lemma)
            elif pos == "n" and lexfile == LANGUAGE_LEXFILE:
                person_caps.add(lemma)
            elif pos == "n" and lexfile == PERSON_LEXFILE and any(
                    sym == "+" and int(st[:2], 16) == index for sym, _, _, st in pointers):
                person_caps.add(lemma)
        for sym, toff, tpos, st in pointers:
            if sym not in ("+", "\\", "!") or st == "0000":
                continue
            target = synsets.get((tpos, toff))
            if target is None:
                continue
            a = lemmas[int(st[:2], 16) - 1].lower()
            b = target[1][int(st[2:], 16) - 1].lower()
            if a != b and "_" not in a and "_" not in b:
                links.add(frozenset((a, b)))
    class_caps |= person_caps - instance_caps
    return links, class_caps, instance_caps


def _definitions(gloss):
    """The definitions of a WordNet gloss without its quoted example sentences."""
    return re.sub(r'"[^"]*"', " ", gloss)


def wordnet_glosses():
    """{lower-case single-word lemma: set of the lower-case words of the definitions of every
    synset that holds it}. The example sentences of the glosses are left out: a definition
    says what a word means, an example only how it is used."""
    glosses = {}
    for pos in ("noun", "verb", "adj", "adv"):
        path = os.path.join(WORDNET, "data." + pos)
        require(path)
        with open(path, encoding="latin-1") as f:
            for line in f:
                if line.startswith(" ") or " | " not in line:
                    continue
                head, gloss = line.split(" | ", 1)
                fields = head.split()
                count = int(fields[3], 16)
                words = set(re.findall(r"[a-z]+", _definitions(gloss).lower()))
                for i in range(count):
                    lemma = re.sub(r"\(.*\)$", "", fields[4 + 2 * i]).lower()
                    if "_" not in lemma:
                        glosses.setdefault(lemma, set()).update(words)
    return glosses
