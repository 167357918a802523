// The counting program's words of one line, cut as a run cuts them, for the tests and the fuzz
// targets.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/charclasses.h"
#include "common/word_cutter.h"
#include "words/core/counter_tree.h"

namespace words {

// Cuts line into tokens by classes: a token starts at a word-start character and takes every
// following character of a non-zero class. token(word) receives the first 40 characters of each,
// every letter upper-cased as common::kUpper1252 does it.
template <class OnToken>
void scanline(std::string_view line, const common::TCharClasses& classes, OnToken&& token) {
  char word[kMaxWordLength];
  std::size_t pos = 0;
  while (const std::size_t length = common::cutword<kMaxWordLength, common::TLongRun::kTruncate>(
             common::TUpperLens{classes}, line.data(), line.size(), pos, word))
    token(std::string_view(word, length));
}

}  // namespace words
