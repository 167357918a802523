// Proper nouns found in the texts.
#include "kestrom/core/scan/proper_nouns.h"

#include <array>
#include <functional>

#include "common/codepage.h"
#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/run/run_context.h"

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

void TNameSet::clear() {
  slots_.clear();
  size_ = 0;
}

std::uint64_t TNameSet::hashof(std::string_view word) {
  // FNV-1a, then a mix, so that words differing late spread over the table.
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : word) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 32;
  // Bit 1 is forced on so that a key stays nonzero once bit 0 is masked off for the flag; a zero
  // slot means empty.
  return h | 2;
}

const std::uint64_t* TNameSet::find(std::string_view word) const {
  if (slots_.empty()) return nullptr;
  const std::uint64_t key = hashof(word) & ~std::uint64_t{1};
  const std::size_t mask = slots_.size() - 1;
  // Linear probing ends because add keeps at least half the slots empty. Only hashes are compared,
  // so words whose keys collide count as one.
  for (std::size_t i = static_cast<std::size_t>(key >> 17) & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return nullptr;
    if ((slot & ~std::uint64_t{1}) == key) return &slots_[i];
  }
}

void TNameSet::grow() {
  std::vector<std::uint64_t> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t slot : old) {
    if (slot == 0) continue;
    // The shift drops the flag bit, so the probe starts where find and add will start.
    std::size_t i = static_cast<std::size_t>(slot >> 17) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void TNameSet::add(std::string_view word, bool initial) {
  // With 1024 slots, the 513th name doubles the table, as 513 * 2 exceeds 1024.
  if ((size_ + 1) * 2 > slots_.size()) grow();
  const std::uint64_t key = hashof(word) & ~std::uint64_t{1};
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(key >> 17) & mask;
  while (slots_[i] != 0) {
    if ((slots_[i] & ~std::uint64_t{1}) == key) {
      // Once set, the flag stays, whatever later calls pass.
      slots_[i] |= initial ? 1 : 0;
      return;
    }
    i = (i + 1) & mask;
  }
  slots_[i] = key | (initial ? 1 : 0);
  ++size_;
}

void findpropernouns(const TListRun& run, TEvidenceTable& evidence, TNameSet& names) {
  names.clear();
  if (run.settings.detectnames) {
    TWordNode node;
    TNodeKey key;
    for (std::int32_t n = 1, nodes = run.store.nodecount(); n <= nodes; ++n) {
      const std::uint8_t seen = evidence.at(n);
      if (!ispropernoun(seen)) continue;
      std::string_view word;
      std::int32_t listnum;
      // The word is only a view into key or node, which the next pass reuses; names.add keeps just
      // its hash.
      if (run.store.peekkey(n, key)) {
        word = key.word;
        listnum = key.listnum;
      } else {
        run.store.fetchnode(n, node, "proper nouns", run.control.depth);
        word = node.word.view();
        listnum = node.listnum;
      }
      if (listnum != kNoList || word.empty()) continue;
      if (run.options.optstoplist && isstopword(run.settings, word)) continue;
      names.add(word, (seen & kSeenCapitalInitial) != 0);
    }
  }
  // Cleared even when detection is off, so no evidence carries over to another run's nodes.
  evidence.clear();
}

}  // namespace kestrom
