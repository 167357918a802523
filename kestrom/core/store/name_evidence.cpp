// The set of the proper nouns a run found.
#include "kestrom/core/store/name_evidence.h"

namespace kestrom {

// Leaves a table of no slots, which find answers at once and the next add grows to 1024.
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
  return h | 2;
}

const std::uint64_t* TNameSet::find(std::string_view word) const {
  if (slots_.empty()) return nullptr;
  const std::uint64_t key = hashof(word) & ~std::uint64_t{1};
  const std::size_t mask = slots_.size() - 1;
  // The probe ends because add keeps at least half of the slots empty.
  for (std::size_t i = static_cast<std::size_t>(key >> 17) & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return nullptr;
    if ((slot & ~std::uint64_t{1}) == key) return &slots_[i];
  }
}

void TNameSet::grow() {
  std::vector<std::uint64_t> old;
  old.swap(slots_);
  // The size stays a power of two, so that size - 1 works as the index mask.
  slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t slot : old) {
    if (slot == 0) continue;
    // The shift drops the flag bit, so this is the start find computes from the key. Old entries
    // are distinct and need no comparison.
    std::size_t i = static_cast<std::size_t>(slot >> 17) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void TNameSet::add(std::string_view word, bool initial) {
  // Must come before the mask is taken, since growing moves every entry. With 1024 slots, an add
  // at size 512 doubles the table (513 * 2 > 1024), even for a word already present.
  if ((size_ + 1) * 2 > slots_.size()) grow();
  const std::uint64_t key = hashof(word) & ~std::uint64_t{1};
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = static_cast<std::size_t>(key >> 17) & mask;
  while (slots_[i] != 0) {
    if ((slots_[i] & ~std::uint64_t{1}) == key) {
      // The flag is only ever raised: a later add with initial false keeps it.
      slots_[i] |= initial ? 1 : 0;
      return;
    }
    i = (i + 1) & mask;
  }
  slots_[i] = key | (initial ? 1 : 0);
  ++size_;
}

}  // namespace kestrom
