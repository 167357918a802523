"""Word families ranked by frequency, from open data: the core of tools/make-open-set.

build() takes every input in memory (Inputs) and returns the numbered lists and the
supplementary lists. The rules, in the order they apply:

1. Words. Each row of the frequency data is a word (the subtitle data cuts words at
   apostrophes, as kestrom does) and its count; its spelling tells whether it is written with a
   capital more often than not. Words that kestrom would not read as one word are left out.
2. Set apart, in this order (each word goes to the first that fits; none of them reaches the
   numbered lists):
   - junk, left out of every list: subtitle OCR slips of l for I or ll (Weli for Well, Lf for
     If): the word with "li" read as "ll", or a first "l" read as "i", is a word of the data
     that is more frequent;
   - marginal: the letters of the alphabet but A, I and the contraction pieces S, T, M, D,
     and the interjections of the reviewed list (oh, uh, hmm, wow...);
   - abbreviations: the abbreviations of the dictionary written with a capital (Mr, TV, FBI)
     and its names in capitals throughout (NASA), when the frequency data writes the word
     with a capital, it is no common word in lower case (AM, US and ACT stay common words) and
     no name of the dictionary (Sam, Al);
   - names: a word written with a capital in the frequency data or known as a name (the
     dictionary's proper names and capitalised words, WordNet's instances: Paris, John) that is
     no common word in lower case. A word that is also a common word is a name only when the
     frequency data writes it with a capital, the dictionary or WordNet know it as a name and
     it is no everyday word (of SCOWL's lists up to size 35): so JOHN, MICHAEL and JAPAN are
     names, and BILL, MARK, ROSE, MAY, BROWN, JACK, HARRY stay common words. A word that
     WordNet has with a capital as a class word (an adjective, a day, month, feast or
     language, a nationality or faith: Monday, English, American, Christian; see
     sources.wordnet_relations) stays a common word.
   Names and abbreviations of the dictionary that the frequency data lacks are added to their
   lists too.
3. Families of the remaining (common) words. Each word gets at most one parent, the word whose
   family it joins; the first of these that gives one wins:
   a. fixed tables: contraction pieces (common.CONTRACTION_PIECES), the forms of the personal
      pronouns (ME, MY, MYSELF under I ...), spoken forms (GONNA under GO) and dropped
      g's (NOTHIN under NOTHING, when the frequency data has NOTHIN and it is no word of the
      dictionary); a form of these tables joins its family also when the data lacks it (VE,
      HADN), with a count of 0;
   b. inflection, by WordNet's exception lists (went -> go, children -> child, better -> good)
      or by the regular rules: -s, -es, -ies (noun or verb base); -ed, -d, -ied, -ing, -ying
      and a doubled last consonant (verb base); -er, -est, -r, -st, -ier, -iest (adjective or
      adverb base; not when the form is a noun or a verb of its own that WordNet does not
      relate to the base: BUTTER, NUMBER). A regularly inflected form has 4 letters or more,
      its base 2 or more, and a base ending consonant-vowel-consonant gives way to the same
      base with -e (hoping -> hope, not hop, which gives hopping);
   c. derivation by the affixes of SUFFIXES and PREFIXES below, with their spelling changes,
      when WordNet relates the two words (derivationally related forms, an adverb and its
      adjective, antonyms), or, for the affixes marked "plain", when the two words have the parts
      of speech the affix needs (happy -> happiness, kind -> unkind), or, for the others, when
      they have them and a definition of the derived word in WordNet names the base, a word
      WordNet relates to it or an inflected form of it (waitress: "a woman waiter"). Without
      WordNet's relation the base has 3 letters or more.
   The base must be a common word of the data. Among several bases the most frequent one wins.
   A pair of the reviewed exceptions (a false family: GROUND is no form of GRIND) is never a
   parent link; the next base is tried. A link that would close a loop is not made. A family
   is a word without a parent (its headword) and every word whose parents lead to it.
   The words of a larger dictionary that the frequency data lacks join with a count of 0 when
   Wikipedia ranks them.
4. Families are ranked by the mean of the logs of two ranks: by the sum of their words' counts
   (spoken English) and by the sum of their words' written shares (written_frequencies():
   Google Books, and Wikipedia ranks put on a frequency curve for the words the books' list
   lacks); tied sums share their mean place; ties: the count, then the headword
   alphabetically. Without written shares the count alone ranks them. List k holds families
   (k-1)*size+1 to k*size; members follow their headword most frequent first.
"""

import math
from dataclasses import dataclass, field

from . import common

PRONOUNS = {
    "me": "i", "my": "i", "myself": "i",
    "your": "you", "yours": "you", "yourself": "you", "yourselves": "you", "ya": "you",
    "him": "he", "his": "he", "himself": "he",
    "her": "she", "hers": "she", "herself": "she",
    "its": "it", "itself": "it",
    "us": "we", "our": "we", "ours": "we", "ourselves": "we",
    "them": "they", "their": "they", "theirs": "they", "themselves": "they", "em": "they",
}

# MINE is left out: it is also the noun and the verb, whose forms would follow it.

# Spoken forms as subtitles write them; "til" is 'til, "cause" stays a word of its own.
SPOKEN = {
    "gonna": "go", "gotta": "get", "wanna": "want", "gimme": "give", "lemme": "let",
    "kinda": "kind", "sorta": "sort", "outta": "out", "lotta": "lot", "dunno": "know",
    "til": "until", "cannot": "can", "ok": "okay", "cos": "because", "cuz": "because",
}

# Derivational suffixes: (name, ending of the derived word, ending of the base, parts of speech
# of the base, parts of speech of the derived word, plain). n noun, v verb, a adjective, r
# adverb. A "plain" affix joins two words with those parts of speech even when WordNet does not
# relate them; the others need WordNet's relation. An ending beginning with a vowel also
# matches after a doubled last consonant of the base (run -> runner).
SUFFIXES = [
    ("-ness", "ness", "", "a", "n", True), ("-ness", "iness", "y", "a", "n", True),
    ("-ly", "ly", "", "a", "r", True), ("-ly", "ily", "y", "a", "r", True),
    ("-ly", "ly", "le", "a", "r", True), ("-ly", "ically", "ic", "a", "r", True),
    ("-ly", "ly", "l", "a", "r", True), ("-ly", "ly", "e", "a", "r", True),
    ("-ly", "ly", "", "n", "a", False), ("-ly", "ily", "y", "n", "a", False),
    ("-er", "er", "", "v", "n", False), ("-er", "er", "e", "v", "n", False),
    ("-er", "ier", "y", "v", "n", False), ("-er", "er", "", "n", "n", False),
    ("-or", "or", "", "v", "n", False), ("-or", "or", "e", "v", "n", False),
    ("-ful", "ful", "", "nv", "a", True), ("-ful", "iful", "y", "nv", "a", True),
    ("-ful", "ful", "", "n", "n", False),
    ("-less", "less", "", "nv", "a", True), ("-less", "iless", "y", "nv", "a", True),
    ("-able", "able", "", "vn", "a", False), ("-able", "able", "e", "vn", "a", False),
    ("-able", "iable", "y", "vn", "a", False), ("-ible", "ible", "", "vn", "a", False),
    ("-ible", "ible", "e", "vn", "a", False),
    ("-ity", "ity", "", "a", "n", False), ("-ity", "ity", "e", "a", "n", False),
    ("-ity", "bility", "ble", "a", "n", False), ("-ity", "ety", "ous", "a", "n", False),
    ("-ment", "ment", "", "v", "n", False), ("-ment", "ment", "e", "v", "n", False),
    ("-ment", "iment", "y", "v", "n", False),
    ("-ion", "ion", "", "v", "n", False), ("-ion", "ion", "e", "v", "n", False),
    ("-ation", "ation", "", "v", "n", False), ("-ation", "ation", "e", "v", "n", False),
    ("-ation", "ication", "y", "v", "n", False), ("-ion", "sion", "d", "v", "n", False),
    ("-ion", "sion", "de", "v", "n", False), ("-ion", "ssion", "t", "v", "n", False),
    ("-ion", "ption", "be", "v", "n", False), ("-ion", "eption", "eive", "v", "n", False),
    ("-ion", "uction", "uce", "v", "n", False), ("-ion", "ution", "ve", "v", "n", False),
    ("-ion", "ition", "e", "v", "n", False),
    ("-ive", "ive", "", "v", "a", False), ("-ive", "ive", "e", "v", "a", False),
    ("-ive", "ative", "", "v", "a", False), ("-ive", "ative", "e", "v", "a", False),
    ("-ive", "sive", "d", "v", "a", False), ("-ive", "sive", "de", "v", "a", False),
    ("-ive", "ssive", "t", "v", "a", False),
    ("-al", "al", "", "nv", "an", False), ("-al", "al", "e", "nv", "an", False),
    ("-al", "ial", "y", "n", "a", False), ("-al", "ical", "y", "n", "a", False),
    ("-ous", "ous", "", "n", "a", False), ("-ous", "ous", "e", "n", "a", False),
    ("-ous", "ious", "y", "n", "a", False),
    ("-ish", "ish", "", "na", "a", False), ("-ish", "ish", "e", "na", "a", False),
    ("-y", "y", "", "n", "a", False), ("-y", "y", "e", "n", "a", False),
    ("-en", "en", "", "an", "va", False), ("-en", "en", "e", "an", "va", False),
    ("-ize", "ize", "", "na", "v", False), ("-ize", "ize", "e", "na", "v", False),
    ("-ize", "ize", "y", "na", "v", False), ("-ise", "ise", "", "na", "v", False),
    ("-ist", "ist", "", "n", "n", False), ("-ist", "ist", "e", "n", "n", False),
    ("-ist", "ist", "y", "n", "n", False), ("-ism", "ism", "", "na", "n", False),
    ("-hood", "hood", "", "n", "n", True), ("-ship", "ship", "", "n", "n", True),
    ("-dom", "dom", "", "na", "n", False),
    ("-ance", "ance", "", "v", "n", False), ("-ance", "ance", "e", "v", "n", False),
    ("-ence", "ence", "", "v", "n", False), ("-ence", "ence", "e", "v", "n", False),
    ("-ence", "ence", "ent", "a", "n", False), ("-ance", "ance", "ant", "a", "n", False),
    ("-ency", "ency", "ent", "a", "n", False), ("-ancy", "ancy", "ant", "a", "n", False),
    ("-th", "th", "", "va", "n", False), ("-th", "th", "e", "va", "n", False),
    ("-ic", "ic", "", "n", "a", False), ("-ic", "ic", "e", "n", "a", False),
    ("-ic", "ic", "y", "n", "a", False),
    ("-ward", "ward", "", "nr", "ar", False), ("-wards", "wards", "", "nr", "ar", False),
    # Bauer & Nation's levels 3 to 6 beyond the above: joined when WordNet relates the words
    # or a gloss of the derived word names the base (see _gloss_names).
    ("-ess", "ess", "", "n", "n", False), ("-ess", "ress", "er", "n", "n", False),
    ("-ess", "ress", "or", "n", "n", False),
    ("-age", "age", "", "vn", "n", False), ("-age", "age", "e", "vn", "n", False),
    ("-an", "an", "", "n", "an", False), ("-an", "an", "a", "n", "an", False),
    ("-ian", "ian", "", "n", "an", False), ("-ian", "ian", "e", "n", "an", False),
    ("-ian", "ian", "y", "n", "an", False),
    ("-ant", "ant", "", "v", "na", False), ("-ant", "ant", "e", "v", "na", False),
    ("-ant", "ant", "ate", "v", "na", False),
    ("-ent", "ent", "", "v", "na", False), ("-ent", "ent", "e", "v", "na", False),
    ("-ary", "ary", "", "n", "an", False), ("-ary", "ary", "e", "n", "an", False),
    ("-ory", "ory", "", "v", "an", False), ("-ory", "ory", "e", "v", "an", False),
    ("-atory", "atory", "", "v", "an", False), ("-atory", "atory", "e", "v", "an", False),
    ("-atory", "atory", "ate", "v", "an", False),
    ("-eer", "eer", "", "n", "n", False),
    ("-ery", "ery", "", "nva", "n", False), ("-ery", "ery", "e", "nva", "n", False),
    ("-ry", "ry", "", "n", "n", False),
    ("-ese", "ese", "", "n", "an", False), ("-esque", "esque", "", "n", "a", False),
    ("-ette", "ette", "", "n", "n", False), ("-ette", "ette", "e", "n", "n", False),
    ("-ite", "ite", "", "n", "n", False), ("-ite", "ite", "e", "n", "n", False),
    ("-let", "let", "", "n", "n", False), ("-ling", "ling", "", "nva", "n", False),
    ("-most", "most", "", "ar", "a", False), ("-ways", "ways", "", "n", "r", False),
    ("-wise", "wise", "", "n", "r", False),
    ("-ee", "ee", "", "v", "n", False), ("-ee", "ee", "e", "v", "n", False),
    ("-ify", "ify", "", "na", "v", False), ("-ify", "ify", "e", "na", "v", False),
    ("-ify", "ify", "y", "na", "v", False),
    ("-ification", "ification", "ify", "v", "n", False),
    ("-ition", "ition", "", "v", "n", False),
    ("-ious", "ious", "ion", "n", "a", False),
    ("-ally", "ally", "", "a", "r", False),
]

# Prefixes: (prefix, plain). The derived word has a part of speech of its base; the plain ones
# join without WordNet's relation when the base is an adjective or a verb, the others when
# WordNet relates the words or a gloss of the derived word names the base.
PREFIXES = [("un", True), ("in", False), ("im", False), ("il", False), ("ir", False),
            ("dis", False), ("non", False), ("mis", False), ("re", False), ("over", False),
            ("under", False), ("out", False), ("pre", False), ("anti", False), ("co", False),
            ("sub", False), ("inter", False), ("super", False), ("self", False),
            ("ante", False), ("arch", False), ("bi", False), ("circum", False),
            ("counter", False), ("en", False), ("em", False), ("ex", False), ("fore", False),
            ("hyper", False), ("mid", False), ("neo", False), ("post", False), ("pro", False),
            ("semi", False)]

VOWELS = set("aeiou")


@dataclass
class Inputs:
    """Everything build() reads, in memory. Words are lower case unless said otherwise."""
    frequencies: list                     # [(word as the data spells it, count), ...]
    exceptions: dict = field(default_factory=dict)   # inflected form -> [base, ...]
    pos: dict = field(default_factory=dict)          # "n" "v" "a" "r" -> set of lemmas
    links: set = field(default_factory=set)          # frozenset({a, b}) WordNet relates
    dictionary: set = field(default_factory=set)     # common words (lower-case entries)
    core_words: set = field(default_factory=set)     # everyday words of a small dictionary
    name_forms: set = field(default_factory=set)     # dictionary names, as written (Paris)
    class_caps: set = field(default_factory=set)     # WordNet: capitalised class/adjective
    instance_caps: set = field(default_factory=set)  # WordNet: capitalised instance lemmas
    abbreviations: set = field(default_factory=set)  # as written (Mr, TV)
    interjections: set = field(default_factory=set)
    false_links: set = field(default_factory=set)    # (form, base) never a parent link
    glosses: dict = field(default_factory=dict)      # word -> set of the words of its glosses
    extra_words: set = field(default_factory=set)    # a larger dictionary's words, joining at 0
    wiki: list = field(default_factory=list)         # Wikipedia words, most frequent first
    books: dict = field(default_factory=dict)        # written counts (Google Books), lower case
    list_size: int = 1000
    list_count: int = 25


@dataclass
class Result:
    lists: list          # [[(HEADWORD, [MEMBER, ...]), ...], ...]
    names: list          # [WORD, ...] alphabetical
    marginal: list
    abbreviations: list
    junk: list
    families: list       # every family, ranked: (headword, total, [(word, count), ...])
    parents: dict        # word -> (parent, rule) for the words with a parent


def _capital(word):
    return word[:1].upper() + word[1:]


def _ascii_word(word):
    return word.isascii() and common.as_word(word) is not None


def _cvc(stem):
    return (len(stem) >= 3 and stem[-1] not in VOWELS and stem[-1] not in "wxy"
            and stem[-2] in VOWELS and stem[-3] not in VOWELS)


def _pos_groups(pos):
    return (pos.get("n", set()) | pos.get("v", set()), pos.get("v", set()),
            pos.get("a", set()) | pos.get("r", set()))


def _inflection_bases(w, groups):
    """(base, rule) pairs of the regular inflection rules, base with the needed part of speech
    (groups: _pos_groups()); base not yet checked against the data."""
    if len(w) < 4:
        return []
    nv, verbs, adj = groups
    out = []

    def add(base, rule, lemmas):
        if len(base) >= 2 and base in lemmas:
            out.append((base, rule))

    if w.endswith("s") and not w.endswith("ss"):
        base = w[:-1]
        if not base.endswith(("s", "x", "z", "ch", "sh")) and not base.endswith("us"):
            add(base, "-s", nv)
        if w.endswith("es"):
            base = w[:-2]
            if base.endswith(("s", "x", "z", "ch", "sh", "o")):
                add(base, "-es", nv)
        if w.endswith("ies") and len(w) > 4 and w[-4] not in VOWELS:
            add(w[:-3] + "y", "-ies", nv)
    for ending, rule, lemmas in (("ed", "-ed", verbs), ("ing", "-ing", verbs),
                                 ("er", "-er", adj), ("est", "-est", adj)):
        if not w.endswith(ending):
            continue
        stem = w[:-len(ending)]
        if not stem:
            continue
        # hoping, rating, cutest: a stem ending consonant-vowel-consonant would have doubled
        # its consonant (hopping), so the base with -e wins when there is one.
        if not (_cvc(stem) and stem + "e" in lemmas):
            add(stem, rule, lemmas)
        add(stem + "e", rule, lemmas)
        if len(stem) >= 3 and stem[-1] == stem[-2] and stem[-1] not in VOWELS:
            add(stem[:-1], rule, lemmas)
        if stem.endswith("i") and ending != "ing":
            add(stem[:-1] + "y", rule, lemmas)
        if ending == "ing" and stem.endswith("y"):
            add(stem[:-1] + "ie", rule, lemmas)
    return out


def _gloss_names(w, base, inp, groups):
    """True when a gloss of w holds the base, a word WordNet relates to it, or an inflected form
    of it (waitress: "a woman waiter"; ambitious: "having a strong desire for success", no)."""
    stem = base[:max(3, len(base) - 1)]
    for t in inp.glosses.get(w, ()):
        if t == base or frozenset((t, base)) in inp.links:
            return True
        if len(t) > len(base) and t.startswith(stem) and (
                base in inp.exceptions.get(t, ())
                or any(b == base for b, _ in _inflection_bases(t, groups))):
            return True
    return False


def _derivation_bases(w, inp, groups):
    """(base, rule) pairs of the affix rules that hold for w, base not yet checked against the
    data. A pair WordNet relates always holds; otherwise the base needs 3 letters or more and
    the parts of speech of the affix, and the affix must be plain or a gloss of w must name
    the base (the rule is then marked "gloss")."""
    pos, links = inp.pos, inp.links

    def has(word, tags):
        return any(word in pos.get(t, ()) for t in tags)

    out = []
    for name, ending, replace, base_tags, derived_tags, plain in SUFFIXES:
        if not w.endswith(ending) or len(w) - len(ending) < 2:
            continue
        stem = w[:-len(ending)]
        bases = [stem + replace]
        if not replace and ending[0] in VOWELS and len(stem) >= 3 and stem[-1] == stem[-2] \
                and stem[-1] not in VOWELS:
            bases.append(stem[:-1])
        for base in bases:
            if frozenset((w, base)) in links:
                out.append((base, name))
            elif len(base) >= 3 and has(base, base_tags) and (has(w, derived_tags) or
                                                              not has(w, "nvar")):
                if plain:
                    out.append((base, name))
                elif _gloss_names(w, base, inp, groups):
                    out.append((base, name + " gloss"))
    for prefix, plain in PREFIXES:
        if not w.startswith(prefix) or len(w) - len(prefix) < 3:
            continue
        base = w[len(prefix):]
        if frozenset((w, base)) in links:
            out.append((base, prefix + "-"))
        elif plain and has(base, "av") and (not has(w, "nvar") or has(w, "av")):
            out.append((base, prefix + "-"))
        elif has(base, "nvar") and (not has(w, "nvar") or any(
                has(w, t) and has(base, t) for t in "nvar")) \
                and _gloss_names(w, base, inp, groups):
            out.append((base, prefix + "- gloss"))
    return out


def _fractional_ranks(scores):
    """{key: rank} for {key: score}, highest first; tied scores share the mean of their
    places."""
    order = sorted(scores, key=lambda k: -scores[k])
    ranks = {}
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and scores[order[j + 1]] == scores[order[i]]:
            j += 1
        for k in order[i:j + 1]:
            ranks[k] = (i + j) / 2 + 1
        i = j + 1
    return ranks


def written_frequencies(counts, wiki, books):
    """{word: share of written text}: the Google Books share of a word it counts; for another
    word that Wikipedia ranks, its Wikipedia rank put on the frequency curve of counts (the
    subtitle data: the share of the word at that rank, continued as f(n)*n/r past its last
    rank n), scaled by the median ratio of the two over the rarer words of the books (under
    20 times their least share) and capped at that least share. counts: {word: count};
    wiki: words, most frequent first; books: {word: count}."""
    if not books:
        return {}
    total = sum(counts.values()) or 1
    curve = sorted((c / total for c in counts.values() if c > 0), reverse=True)
    n = len(curve)

    def on_curve(rank):
        if not curve:
            return 0.0
        return curve[rank - 1] if rank <= n else curve[-1] * n / rank

    wiki_share = {}
    for rank, w in enumerate(wiki, 1):
        wiki_share.setdefault(w, on_curve(rank))
    books_total = sum(books.values()) or 1
    gb = {w: c / books_total for w, c in books.items()}
    gb_min = min(gb.values())
    ratios = sorted(gb[w] / wiki_share[w] for w in gb
                    if gb[w] < 20 * gb_min and wiki_share.get(w, 0) > 0)
    ratio = ratios[len(ratios) // 2] if ratios else 0.0
    out = {w: min(gb_min, ratio * s) for w, s in wiki_share.items() if w not in gb}
    out.update(gb)
    return out


def build(inp, log=lambda line: None):
    counts = {}
    capitalised = set()
    for word, count in inp.frequencies:
        key = word.lower()
        if not _ascii_word(key):
            log(f"left out: {word!r} is not one word as kestrom cuts a text")
            continue
        counts[key] = counts.get(key, 0) + count
        if word[:1].isupper():
            capitalised.add(key)
    written = written_frequencies(counts, inp.wiki, inp.books)

    pieces = {p.lower(): h.lower() for p, h in common.CONTRACTION_PIECES.items()}
    fixed = dict(pieces)
    fixed.update(PRONOUNS)
    fixed.update(SPOKEN)
    # A name of the dictionary in capitals throughout (IBM, NASA) counts as an abbreviation.
    abbreviations = {}
    for a in sorted(inp.abbreviations) + sorted(n for n in inp.name_forms if n.isupper()):
        if any(c.isupper() for c in a) and len(a) > 1:
            abbreviations.setdefault(a.lower(), a)
    name_forms = {n.lower(): n for n in sorted(inp.name_forms) if not n.isupper()}
    # The larger dictionary's words that Wikipedia ranks join at a count of 0 (an abbreviation
    # of the dictionary stays one): they stand as families of their own or join one, and
    # their written share ranks them.
    ranked = set(inp.wiki)
    for w in sorted(inp.extra_words):
        if w not in counts and w in ranked and w not in abbreviations and "-" not in w \
                and _ascii_word(w):
            counts[w] = 0

    # Rule 2: set apart.
    junk, marginal, abbrevs, names = set(), set(), set(), set()

    def is_junk(w):
        for guess in (w.replace("li", "ll"), "i" + w[1:] if w.startswith("l") else w):
            if guess != w and counts.get(guess, 0) > counts[w] > 0 \
                    and w not in inp.dictionary:
                return True
        return False

    def known_name(w):
        return w in name_forms or _capital(w) in inp.instance_caps

    def is_name(w):
        if _capital(w) in inp.class_caps:
            return False
        if w not in inp.dictionary:
            return w in capitalised or known_name(w)
        return w in capitalised and known_name(w) and w not in inp.core_words

    for w in sorted(counts):
        if w in fixed:
            continue
        if is_junk(w):
            junk.add(w)
        elif (len(w) == 1 and w not in ("a", "i")) or w in inp.interjections:
            marginal.add(w)
        elif w in abbreviations and w not in inp.dictionary and w in capitalised \
                and w not in name_forms:
            abbrevs.add(w)
        elif is_name(w):
            names.add(w)
    # Names and abbreviations of the dictionary that the frequency data lacks.
    for group, candidates in ((names, name_forms), (abbrevs, abbreviations)):
        for w in sorted(candidates):
            if w not in counts and len(w) > 1 and _ascii_word(w) and w not in fixed \
                    and w not in inp.dictionary and w not in inp.interjections \
                    and w not in names and w not in abbrevs \
                    and _capital(w) not in inp.class_caps:
                group.add(w)
    for letter in "bcefghjklnopqruvwxyz":
        marginal.add(letter)
    apart = junk | marginal | abbrevs | names
    pool = {w: c for w, c in counts.items() if w not in apart}
    # The forms of the fixed tables join their family also when the data lacks them (VE, HADN).
    for form, head in sorted(fixed.items()):
        if form not in pool and head in pool and form not in apart:
            pool[form] = 0

    # Rule 3: parents.
    def by_frequency(cands):
        seen = []
        for base, rule in cands:
            if base in pool and (base, rule) not in seen:
                seen.append((base, rule))
        return sorted(seen, key=lambda br: (-pool[br[0]], br[0]))

    parent = {}
    groups = _pos_groups(inp.pos)
    nouns_verbs = groups[0]

    def root_of(w):
        hops = 0
        while w in parent and hops < 100:
            w = parent[w][0]
            hops += 1
        return w

    for w in sorted(pool):
        stages = []
        if w in fixed:
            stages.append([(fixed[w], "table")])
        elif w.endswith("in") and w not in inp.dictionary and w + "g" in pool \
                and pool[w] > 0:
            stages.append([(w + "g", "-in'")])
        stages.append([(b, "exception list") for b in inp.exceptions.get(w, [])]
                      + [(b, r) for b, r in _inflection_bases(w, groups)
                         if r not in ("-er", "-est") or w not in nouns_verbs
                         or frozenset((w, b)) in inp.links])
        stages.append(_derivation_bases(w, inp, groups))
        chosen = None
        for cands in stages:
            for base, rule in by_frequency(cands):
                if base == w or (w, base) in inp.false_links:
                    continue
                chosen = (base, rule)
                break
            if chosen:
                break
        if chosen:
            parent[w] = chosen
    # Loops: a link whose base leads back to the word is dropped, in alphabetical order.
    for w in sorted(parent):
        base = parent[w][0]
        seen = {w}
        while base in parent and base not in seen:
            seen.add(base)
            base = parent[base][0]
        if base in seen:
            log(f"loop: {w} -> {parent[w][0]} left out")
            del parent[w]

    groups = {}
    for w in pool:
        groups.setdefault(root_of(w), []).append(w)
    families = []
    for head, words in groups.items():
        total = sum(pool[x] for x in words)
        members = sorted((x for x in words if x != head), key=lambda x: (-pool[x], x))
        families.append((head, total, [(head, pool[head])] + [(m, pool[m]) for m in members]))
    # Ranked by the mean of the logs of two ranks: by the summed subtitle counts and by the
    # summed written shares of the forms (ties: the subtitle count, then the headword). Without
    # written shares the subtitle rank alone orders them.
    spoken = _fractional_ranks({f[0]: f[1] for f in families})
    if written:
        books = _fractional_ranks({f[0]: sum(written.get(w, 0.0) for w, _ in f[2])
                                   for f in families})
    else:
        books = spoken
    families.sort(key=lambda f: ((math.log(spoken[f[0]]) + math.log(books[f[0]])) / 2,
                                 -f[1], f[0]))

    lists = []
    for k in range(inp.list_count):
        chunk = families[k * inp.list_size:(k + 1) * inp.list_size]
        if not chunk:
            break
        lists.append([(h.upper(), [m.upper() for m, _ in fam[1:]]) for h, _, fam in chunk])

    def upper_sorted(words):
        return sorted(w.upper() for w in words)

    return Result(lists=lists, names=upper_sorted(names), marginal=upper_sorted(marginal),
                  abbreviations=upper_sorted(abbrevs), junk=upper_sorted(junk),
                  families=families, parents=parent)
