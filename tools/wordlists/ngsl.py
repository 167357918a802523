"""The NGSL and NAWL as base word files: the core of tools/make-ngsl-set.

build_lists() takes the source lists in memory, as the JSON gives them (a headword, its member
forms, lower case, in the source's order), and returns the families to write, one list of
(headword, [member, ...]) per source list. Its rules, in the order they apply:

1. Word cutting. Every form is upper-cased and must be one word as kestrom cuts a text. A form
   holding an apostrophe is cut at it and its first piece stays (don't -> DON): the later pieces
   are contraction endings (T, S, LL) that rule 3 files, or words of their own that another
   family holds. Any other form that is not one word (a space, a full stop, a digit first,
   longer than 30 characters) would never match and is left out. A form repeated in its family
   is kept once.
2. Odd members. The source adds -s to forms that take none ("absorbings", "adjacents"). A
   member is left out when it is another form of its family plus -s or -es, the dictionary
   (SCOWL and wamerican word lists) does not have it but has that other form, and WordNet knows
   the other form neither as a noun nor as a verb, so no plural or third person of it exists.
3. Contraction pieces (common.CONTRACTION_PIECES) go to the family the table names when that
   family is in the set: the NGSL already files them so, but for WON, which goes from WILL to
   WIN.
4. Irregular comparatives. A comparative or superlative that WordNet's adjective and adverb
   exception lists give (better, best: good; flatter: flat) and that no family holds joins the
   family of its base, the first in reading order when it has two: the machine-readable NGSL
   has GOOD without BETTER and BEST.
5. Forms in two families. A form stays at its first place in reading order: list 1 before list
   2 and so on, families in the source's order, a headword before its members. That is the
   place kestrom would keep it in; every other place loses it. A family whose headword goes is
   headed by its first remaining member, and a family left with no form is dropped.

Every change of rules 1, 2, 4 and 5 (and each move of rule 3) is passed to log as a line.
"""

from . import common


def _normal(form, log, where):
    """Rule 1: the upper-case form as one word of a text, or None."""
    word = common.as_word(form)
    if word is not None:
        return word
    if "'" in form or "\u2019" in form:
        pieces = common.cut(form)
        if pieces:
            log(f"split: {form!r} in {where} -> {pieces[0]} (other pieces left out: "
                f"{' '.join(pieces[1:]) or 'none'})")
            return pieces[0]
    log(f"left out: {form!r} in {where} is not one word as kestrom cuts a text")
    return None


def _odd(member, family, dictionary, nouns_verbs):
    """Rule 2, on lower-case forms."""
    if dictionary is None or member in dictionary:
        return False
    for ending in ("s", "es"):
        if member.endswith(ending):
            other = member[:-len(ending)]
            if other in family and other in dictionary and other not in nouns_verbs:
                return True
    return False


def build_lists(sources, dictionary=None, nouns_verbs=frozenset(), log=lambda line: None,
                comparatives=None):
    """sources: [(list name, [(headword, [member, ...]), ...]), ...], lower case.
    dictionary: lower-case words known to exist (None: rule 2 is off); nouns_verbs: lower-case
    WordNet nouns and verbs; comparatives: {form: [base, ...]}, lower case, for rule 4 (None:
    off). Returns [[(HEADWORD, [MEMBER, ...]), ...], ...], one per source."""
    # Rules 1 and 2: each family as a list of forms, headword first.
    lists = []
    for name, families in sources:
        out = []
        for head, members in families:
            where = f"{name} family {head!r}"
            family = set([head] + list(members))
            forms = []
            for i, form in enumerate([head] + list(members)):
                if i > 0 and _odd(form, family, dictionary, nouns_verbs):
                    log(f"left out: odd member {form!r} in {where}")
                    continue
                word = _normal(form, log, where)
                if word is not None and word not in forms:
                    forms.append(word)
            if not forms:
                log(f"dropped: {where} has no form left")
            out.append(forms)
        lists.append(out)

    # Rule 3: contraction pieces to the family the table names.
    heads = {}
    for li, families in enumerate(lists):
        for fi, forms in enumerate(families):
            if forms:
                heads.setdefault(forms[0], (li, fi))
    for li, families in enumerate(lists):
        for fi, forms in enumerate(families):
            for form in list(forms[1:]):
                target = common.CONTRACTION_PIECES.get(form)
                if target is None or target not in heads or target == forms[0]:
                    continue
                tli, tfi = heads[target]
                forms.remove(form)
                if form not in lists[tli][tfi]:
                    lists[tli][tfi].append(form)
                log(f"moved: contraction piece {form} from {forms[0]} (list {li + 1}) to "
                    f"{target} (list {tli + 1})")

    # Rule 4: irregular comparatives to the first family of their base.
    held = {form for families in lists for forms in families for form in forms}
    owner = {}
    for li, families in enumerate(lists):
        for fi, forms in enumerate(families):
            for form in forms:
                owner.setdefault(form, (li, fi))
    for form, bases in sorted((comparatives or {}).items()):
        word = common.as_word(form)
        places = sorted(owner[b] for b in (common.as_word(b) for b in bases) if b in owner)
        if word is None or word in held or not places:
            continue
        li, fi = places[0]
        lists[li][fi].append(word)
        held.add(word)
        log(f"added: comparative {word} to {lists[li][fi][0]} (list {li + 1})")

    # Rule 5: the first place in reading order keeps a form.
    first = {}
    for li, families in enumerate(lists):
        for fi, forms in enumerate(families):
            for form in forms:
                first.setdefault(form, (li, fi))
    result = []
    for li, families in enumerate(lists):
        kept = []
        for fi, forms in enumerate(families):
            if not forms:
                continue
            remaining = []
            for form in forms:
                owner = first[form]
                if owner == (li, fi):
                    remaining.append(form)
                else:
                    oli, ofi = owner
                    log(f"two families: {form} stays in {lists[oli][ofi][0]} (list {oli + 1}), "
                        f"left out of {forms[0]} (list {li + 1})")
            if not remaining:
                log(f"dropped: family {forms[0]} (list {li + 1}) has no form left")
                continue
            if remaining[0] != forms[0]:
                log(f"headword: family {forms[0]} (list {li + 1}) is headed by {remaining[0]}")
            kept.append((remaining[0], remaining[1:]))
        result.append(kept)
    return result


# The closed classes the NGSL's authors keep apart from its bands, as supplementary lists of the
# set. Each is made by a rule from a few pieces, so the lists are whole and say what they hold.
_UNITS = ["ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"]
_TEENS = ["TEN", "ELEVEN", "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN",
          "SEVENTEEN", "EIGHTEEN", "NINETEEN"]
_TENS = ["TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"]
_LARGE = ["HUNDRED", "THOUSAND", "MILLION", "BILLION", "TRILLION"]
# The ordinals that are not the cardinal plus -TH.
_ORDINAL = {"ONE": "FIRST", "TWO": "SECOND", "THREE": "THIRD", "FIVE": "FIFTH", "EIGHT": "EIGHTH",
            "NINE": "NINTH", "TWELVE": "TWELFTH"}
DAYS = ["MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"]
MONTHS = ["JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
          "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"]
# Their short forms as calendars and dates write them (Mon, Tues, Jan, Sept).
CALENDAR_SHORT = ["MON", "TUE", "TUES", "WED", "THU", "THUR", "THURS", "FRI", "SAT", "SUN",
                  "JAN", "FEB", "MAR", "APR", "JUN", "JUL", "AUG", "SEP", "SEPT", "OCT", "NOV",
                  "DEC"]
# Titles before a name, as a text writes them before a full stop (Mr. Smith: MR).
TITLES = ["MR", "MRS", "MS", "MESSRS", "DR", "PROF", "REV", "ST", "JR", "SR"]


def ordinal(cardinal):
    """The ordinal of a cardinal in words: FOUR -> FOURTH, TWENTY -> TWENTIETH,
    TWENTY-ONE -> TWENTY-FIRST."""
    head, _, last = cardinal.rpartition("-")
    if last in _ORDINAL:
        word = _ORDINAL[last]
    elif last.endswith("Y"):
        word = last[:-1] + "IETH"
    else:
        word = last + "TH"
    return f"{head}-{word}" if head else word


def _plural(word):
    if word.endswith("Y"):
        return word[:-1] + "IES"
    return word + ("ES" if word.endswith("X") else "S")


def number_families():
    """Zero, one to ninety-nine and the hundred to the trillion, each a family of its cardinal,
    its ordinal and their plurals (sixes, fifths, the twenties, hundreds). Twenty-one to
    ninety-nine are made from their pieces and written with their hyphen, as one word of a text
    (TWENTY-ONE, TWENTY-FIRST); their parts are families of their own, for a class file that
    makes the hyphen a separator."""
    families = [("ZERO", ["ZEROS", "ZEROES"])]
    for cardinal in _UNITS + _TEENS + _TENS + _LARGE:
        nth = ordinal(cardinal)
        members = [_plural(cardinal), nth]
        if cardinal not in ("ONE", "TWO"):  # halves and quarters, not seconds: other words
            members.append(nth + "S")
        families.append((cardinal, members))
    for tens in _TENS:
        for unit in _UNITS:
            cardinal = f"{tens}-{unit}"
            families.append((cardinal, [ordinal(cardinal)]))
    return families


def closed_class_lists():
    """The supplementary lists: [(file, title, kind, families)], a family (HEAD, [MEMBER, ...])."""
    return [
        ("numbers.txt", "Numbers in words: one to ninety-nine, hundred to trillion, their "
         "ordinals", "other", number_families()),
        ("calendar.txt", "Days of the week and months, with their short forms", "other",
         [(d, [d + "S"]) for d in DAYS] + [(m, []) for m in MONTHS]
         + [(s, []) for s in CALENDAR_SHORT]),
        ("titles.txt", "Titles before a name: Mr, Mrs, Ms, Dr and the like", "abbreviations",
         [(t, []) for t in TITLES]),
        ("letters.txt", "Letters of the alphabet, named alone (plan B, vitamin C, (a))",
         "marginal", [(chr(c), []) for c in range(ord("A"), ord("Z") + 1)]),
    ]


def without_listed(families, listed, log, name):
    """families less every form the numbered lists hold (listed): kestrom counts a form in its
    first list only, so the set keeps each form once. A family that loses its headword is headed
    by its first remaining member; one left with no form goes."""
    kept = []
    for head, members in families:
        forms = [f for f in [head, *members] if f not in listed]
        for form in [head, *members]:
            if form in listed:
                log(f"supplementary: {form} is in a numbered list, left out of {name}")
        if forms:
            kept.append((forms[0], forms[1:]))
    return kept
