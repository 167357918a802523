// The evidence for proper nouns that the scan reads off each occurrence of a word: its letter
// cases as written and whether it starts a sentence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/codepage.h"
#include "kestrom/core/store/name_evidence.h"

namespace kestrom {

// Letters of Windows-1252 by case: a lower-case letter is one the upper-casing changes, a capital
// one that some lower-case letter becomes.
struct TLetterCases {
  std::array<bool, 256> lower{};
  std::array<bool, 256> upper{};
  constexpr TLetterCases() {
    for (int c = 0; c < 256; ++c) {
      const int up = common::kUpper1252.map[c];
      if (up != c) {
        lower[static_cast<std::size_t>(c)] = true;
        upper[static_cast<std::size_t>(up)] = true;
      }
    }
  }
};
inline constexpr TLetterCases kLetterCases{};

// Whether a word whose first character as written is c starts in lower case, and so gives the
// evidence kSeenLower: the pronoun i and its contractions give none.
inline bool startslower(char c) {
  return kLetterCases.lower[static_cast<unsigned char>(c)] && c != 'i';
}

// The evidence of one occurrence of a word that does not start in lower case (startslower): raw
// is the word as the text writes it (before upper-casing), sentencestart whether it is the first
// word of a sentence. A word in capitals throughout (two letters or more) and the pronoun I with
// its contractions give none.
std::uint8_t capitalisedevidence(std::string_view raw, bool sentencestart);

// Where sentences start in a text read line by line: at its first word, after ".", "!", "?" or
// ":" (closing quotes and brackets may stand between), and after an empty line.
class TSentenceStarts {
 public:
  // Whether a word starts a sentence whatever the text of its line before it: the first word of
  // a line (firstinline) after a sentence end or an empty line. Otherwise it starts one when its
  // line's text since the word before it ends a sentence (endssentence).
  bool carries(bool firstinline) const { return firstinline && carried_; }
  // The end of a line: rest is its text after its last word (the whole line when it has none).
  void endline(std::string_view rest, bool nowords) {
    carried_ = (nowords && carried_) || endssentence(rest);
  }
  void emptyline() { carried_ = true; }

  static bool endssentence(std::string_view text) {
    for (const char c : text)
      if (c == '.' || c == '!' || c == '?' || c == ':') return true;
    return false;
  }

 private:
  bool carried_ = true;  // the next line's first word starts a sentence
};

}  // namespace kestrom
