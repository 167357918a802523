// The evidence of one occurrence of a word.
#include "kestrom/core/scan/proper_nouns.h"

#include "common/codepage.h"

namespace kestrom {

namespace {

// Byte 0x92 is the curly apostrophe in Windows-1252; the cast is needed because a plain char may
// be signed and would then never equal 0x92.
bool apostrophe(char c) { return c == '\'' || static_cast<unsigned char>(c) == 0x92; }

}  // namespace

// Judges one occurrence of a word by its letter case. Mid-sentence "Paris" gives kSeenCapitalMid,
// "paris" gives kSeenLower, and 0 means the occurrence says nothing either way.
std::uint8_t capitalisedevidence(std::string_view raw, bool sentencestart) {
  if (raw.empty()) return 0;
  // The pronoun: I, I'm, I'll, I'd, I've when a class table keeps the apostrophe in words.
  if ((raw[0] == 'I' || raw[0] == 'i') && (raw.size() == 1 || apostrophe(raw[1]))) return 0;
  const auto first = static_cast<unsigned char>(raw[0]);
  if (!kLetterCases.upper[first]) return kSeenLower;
  int capitals = 0;
  bool anylower = false;
  for (const char c : raw) {
    const auto b = static_cast<unsigned char>(c);
    capitals += kLetterCases.upper[b] ? 1 : 0;
    anylower = anylower || kLetterCases.lower[b];
  }
  // All capitals may be mere emphasis or an acronym, so "NATO" gives 0, while a lone "A" has one
  // capital and still counts.
  if (!anylower && capitals >= 2) return 0;
  return sentencestart ? kSeenCapitalInitial : kSeenCapitalMid;
}

}  // namespace kestrom
