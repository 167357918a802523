"""What the list-set makers share: kestrom's word cutting, the base word file format, the
manifest, and the check that no form stands in two families.

A base word file is a headword line, then one TAB-indented line per member; words in upper
case, Windows-1252 (plain ASCII in practice), CR LF line ends, no counts.
"""

import json
import os
import sys

# kestrom's default class table (common/charclasses.cpp): these Windows-1252 bytes start a word
# (A-Z and the accented letters); hyphens and digits only continue one; anything else, the
# apostrophe too, is a separator.
_START = set(range(ord("A"), ord("Z") + 1))
for _lo, _hi in ((192, 207), (209, 214), (217, 221), (224, 239), (241, 246), (249, 253)):
    _START.update(range(_lo, _hi + 1))
_CONTINUE = _START | set(range(ord("0"), ord("9") + 1)) | {ord("-")}

WORD_MAX = 30  # kestrom cuts a longer run of word characters into pieces of 30

# Contraction pieces: kestrom cuts "don't" into DON and T, so these pieces are what a text gives
# of a contraction. Each goes to the family of the word it stands for. S stands for is, has, us
# and the possessive; it goes with BE, as the NGSL files it, so that the piece counts at all. D
# (I'd: had or would) goes with HAVE, as in the NGSL. WON is also the past of win, a word of its
# own, and goes to WIN rather than WILL.
CONTRACTION_PIECES = {
    "S": "BE", "M": "BE", "RE": "BE", "ISN": "BE", "AREN": "BE", "AIN": "BE", "WASN": "BE",
    "WEREN": "BE",
    "VE": "HAVE", "D": "HAVE", "HAVEN": "HAVE", "HASN": "HAVE", "HADN": "HAVE",
    "T": "NOT",
    "DON": "DO", "DOESN": "DO", "DIDN": "DO",
    "LL": "WILL", "WON": "WIN",
    "WOULDN": "WOULD", "COULDN": "COULD", "SHOULDN": "SHOULD", "MUSTN": "MUST",
    "MIGHTN": "MIGHT", "NEEDN": "NEED", "OUGHTN": "OUGHT", "SHAN": "SHALL",
}


def _to_1252(text):
    """The Windows-1252 bytes of text, or None when a character has none."""
    try:
        return text.encode("cp1252")
    except UnicodeEncodeError:
        return None


def upper(word):
    """Upper case as kestrom stores words (a-z only would do for the data here)."""
    return word.upper()


def cut(text):
    """The words kestrom cuts out of text with its default class table, upper-cased."""
    data = _to_1252(upper(text))
    if data is None:
        data = upper(text).encode("cp1252", errors="replace")
    words = []
    pos = 0
    n = len(data)
    while pos < n:
        while pos < n and data[pos] not in _START:
            pos += 1
        if pos >= n:
            break
        start = pos
        stop = min(n, start + WORD_MAX)
        pos += 1
        while pos < stop and data[pos] in _CONTINUE:
            pos += 1
        words.append(data[start:pos].decode("cp1252"))
    return words


def as_word(form):
    """form upper-cased when kestrom reads it as exactly one word of a text, else None."""
    pieces = cut(form)
    if len(pieces) == 1 and pieces[0] == upper(form):
        return pieces[0]
    return None


def write_lines(path, lines):
    """Writes lines in Windows-1252 with CR LF ends."""
    data = "".join(line + "\r\n" for line in lines).encode("cp1252")
    with open(path, "wb") as out:
        out.write(data)


def write_base_file(path, families):
    """families: [(headword, [member, ...]), ...] in the order to write."""
    lines = []
    for head, members in families:
        lines.append(head)
        lines.extend("\t" + m for m in members)
    write_lines(path, lines)


def write_word_file(path, words):
    write_lines(path, list(words))


MANIFEST_KEYS = ("name", "title", "description", "source", "licence", "attribution", "lists",
                 "supplements", "classes", "quality")
OPTIONAL_KEYS = ("classes", "quality")  # written only when the manifest has them


def write_manifest(path, manifest):
    ordered = {key: manifest[key] for key in MANIFEST_KEYS
               if key not in OPTIONAL_KEYS or manifest.get(key) is not None}
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(json.dumps(ordered, indent=2, ensure_ascii=False) + "\n")


def read_quality(path):
    """The "quality" of a manifest from the measurement file tools/measure-sets wrote (path), or
    None when there is none, so that a rebuild gives the same bytes without measuring."""
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


def conflicts(named_lists):
    """Every form that stands more than once in named_lists ([(name, families), ...]; a
    supplementary list of single words is families with no members): [(form, [name, ...])]."""
    seen = {}
    for name, families in named_lists:
        for head, members in families:
            for form in [head] + list(members):
                seen.setdefault(form, []).append(name)
    return sorted((form, names) for form, names in seen.items() if len(names) > 1)


def clear_folder(folder, keep=()):
    """Makes folder, or removes the files a previous run wrote in it (not sub-folders)."""
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and name not in keep:
            os.remove(path)


def note(message):
    print(message, file=sys.stderr)
