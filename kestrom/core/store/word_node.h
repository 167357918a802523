// The word node: the fixed 188-byte record of the type and family trees and of "tree.dvp", the word
// it holds and the small keys that searches read instead of the whole record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/word_order.h"

namespace kestrom {

// A word of at most 30 characters: a length byte and 30 character bytes. Bytes past the length
// are not significant.
struct TShortText {
  static constexpr int kMax = 30;
  std::uint8_t len = 0;
  char chars[kMax] = {};

  std::string_view view() const { return std::string_view(chars, len); }
  std::string str() const { return std::string(view()); }
  bool empty() const { return len == 0; }
  void clear() { len = 0; }
  // Keeps at most the first 30 characters of text.
  void assign(std::string_view text) {
    len = static_cast<std::uint8_t>(text.size() < kMax ? text.size() : kMax);
    std::memcpy(chars, text.data(), len);
  }
  static TShortText of(std::string_view text) {
    TShortText t;
    t.assign(text);
    return t;
  }
};

// Word order (common/word_order.h), also between two short texts.
using common::compareword;
inline int compareword(const TShortText& a, const TShortText& b) {
  return compareword(a.view(), b.view());
}

// The highest count a node's 32-bit fields hold: a token more stops the run instead of wrapping.
inline constexpr std::int32_t kMaxNodeCount = 2147483647;

// Per input file token counts, slots 1 to 32.
struct TFileFreqs {
  static constexpr int kSlots = 32;
  std::int32_t slot[kSlots];
  std::int32_t& operator[](int k) { return slot[k - 1]; }
  std::int32_t operator[](int k) const { return slot[k - 1]; }
};

// One node of the type tree or the family tree; also the record of "tree.dvp".
struct TWordNode {
  std::int32_t nodenum;
  std::int8_t balance;
  TShortText word;
  std::int32_t famrange;
  std::int32_t typefreq;
  std::int32_t famfreq;
  std::int32_t listnum;
  TFileFreqs filefreq;
  std::int32_t left;
  std::int32_t right;
};

static_assert(std::endian::native == std::endian::little, "node records are little-endian");
static_assert(sizeof(TWordNode) == 188);
static_assert(offsetof(TWordNode, nodenum) == 0);
static_assert(offsetof(TWordNode, balance) == 4);
static_assert(offsetof(TWordNode, word) == 5);
static_assert(offsetof(TWordNode, famrange) == 36);
static_assert(offsetof(TWordNode, typefreq) == 40);
static_assert(offsetof(TWordNode, famfreq) == 44);
static_assert(offsetof(TWordNode, listnum) == 48);
static_assert(offsetof(TWordNode, filefreq) == 52);
static_assert(offsetof(TWordNode, left) == 180);
static_assert(offsetof(TWordNode, right) == 184);

// Asks the processor to start loading the cache line at p. Unlike __builtin_prefetch, which the
// compiler drops from a function it deems free of side effects, this survives inlining.
inline void prefetchline(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// What a search step needs of a node in a memory block, kept apart from its 188-byte record so
// that a step reads one cache line of a small array instead of two of the records.
struct TBlockKey {
  std::uint64_t prefix;  // characters 2 to 9 of the word, see wordprefix
  std::int32_t left;
  std::int32_t right;
};

using common::wordkey;

// Characters 2 to 9 of word as a big-endian number, zero-padded. Of two words with the same first
// character, the one with the smaller prefix sorts first when the prefixes differ; when they are
// equal the whole words decide.
inline std::uint64_t wordprefix(std::string_view word) {
  return word.size() > 1 ? wordkey(word.substr(1)) : 0;
}

// What a walk through a tree needs of a node: its word, its children, its list number and its
// token count.
struct TNodeKey {
  std::string_view word;
  std::int32_t left;
  std::int32_t right;
  std::int32_t listnum;
  std::int32_t typefreq;
};

// What a height-balanced insertion changes in a node besides its counts.
struct TNodeLinks {
  std::int32_t left;
  std::int32_t right;
  std::int8_t balance;
};

}  // namespace kestrom
