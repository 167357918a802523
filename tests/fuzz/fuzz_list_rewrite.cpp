// The rewriting of base word files by --update and move-copy, on any list in any encoding: every
// line an update does not count comes back byte for byte and each one it counts reads back with
// its word and its new count; a move leaves the source every line it does not take, byte for
// byte, and every family is once in the source or the target, with its entries as they were.
// The input's last byte picks the counts and the families; the bytes before it are the list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/raw_text.h"
#include "fuzz_support.h"
#include "kestrom/core/context/headless_screen.h"
#include "kestrom/core/lists/list_rewrite.h"
#include "kestrom/core/scan/scanner.h"

namespace {

using kestrom::TBaseEntry;
using kestrom::TListFamily;

std::uint32_t hash(std::string_view word) {
  std::uint32_t h = 2166136261u;
  for (const char c : word) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// A count from the word and the seed, the largest count among them.
std::int32_t newcount(const TBaseEntry& entry, std::uint8_t seed) {
  const std::uint32_t h = hash(entry.word.view()) ^ seed;
  if (h % 7 == 0) return 2147483647;
  return static_cast<std::int32_t>(h % (seed % 2 == 0 ? 10u : 1000000u));
}

bool sameentries(const TListFamily& a, const TListFamily& b) {
  return a.head.word.view() == b.head.word.view() && a.counts == b.counts;
}

void checkupdate(const common::TRawText& text, const common::TCharClasses& classes,
                 kestrom::TProgressLog& log, std::uint8_t seed) {
  const auto count = [seed](const TBaseEntry& entry) { return newcount(entry, seed); };
  // Split as the bytes were: a file without a mark is recognised by its first 64 KiB, which a
  // longer or shorter count may shift.
  const common::TRawText after(kestrom::updatedlist(text, classes, log, count), text.encoding());
  FUZZ_CHECK(after.mark() == text.mark());
  FUZZ_CHECK(after.lines().size() == text.lines().size());
  common::TDecodeReport ignored;
  for (std::size_t i = 0; i < text.lines().size(); ++i) {
    const std::string line = text.decoded(i, ignored);
    TBaseEntry entry;
    kestrom::TCountSpan span;
    const bool blank = std::all_of(line.begin(), line.end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return u <= 32 || u == 127;
    });
    const bool counted = !blank && kestrom::linekind(line) != kestrom::TLineKind::kComment &&
                         kestrom::parselistline(classes, log, line, entry, span);
    if (!counted) {
      FUZZ_CHECK(after.whole(i) == text.whole(i));
      continue;
    }
    FUZZ_CHECK(after.whole(i).substr(after.text(i).size()) ==
               text.whole(i).substr(text.text(i).size()));
    TBaseEntry again;
    FUZZ_CHECK(kestrom::parselistline(classes, log, after.decoded(i, ignored), again, span));
    FUZZ_CHECK(again.word.view() == entry.word.view());
    FUZZ_CHECK(again.member == entry.member);
    FUZZ_CHECK(again.count == count(entry));
  }
}

void checkmove(const common::TRawText& text, const common::TCharClasses& classes,
               kestrom::TProgressLog& log, std::uint8_t seed) {
  const bool headwordsonly = (seed & 0x10) != 0;
  common::TDecodeReport ignored;
  const std::vector<std::string> lines = text.decodedlines(ignored);
  const std::vector<TListFamily> families = kestrom::listfamilies(classes, log, lines);
  std::vector<std::size_t> taken;
  std::vector<TListFamily> moved;
  std::vector<TListFamily> stayed;
  for (const TListFamily& family : families) {
    if ((hash(family.head.word.view()) ^ seed) % 3 != 0) {
      stayed.push_back(family);
      continue;
    }
    moved.push_back(family);
    if (headwordsonly) moved.back().counts.resize(1);
    for (const std::size_t line : kestrom::familylines(classes, family, lines, headwordsonly))
      taken.push_back(line);
  }

  // The target, new, in the source's encoding, holds the lines taken and reads back as the
  // families moved. A Windows-1252 target is split as such: a list without a mark is told from
  // UTF-8 by its bytes, and some Windows-1252 text is valid UTF-8 too.
  const common::TEncoding encoding = kestrom::targetencoding("", text.encoding(), false);
  std::vector<std::string> added;
  for (const std::size_t line : taken) added.push_back(kestrom::linein(text, line, encoding));
  std::string targetbytes = kestrom::withlinesadded("", encoding, added);
  const common::TRawText target = text.encoding() == common::TEncoding::kWindows1252
                                      ? common::TRawText(std::move(targetbytes), encoding)
                                      : common::TRawText(std::move(targetbytes));
  FUZZ_CHECK(target.lines().size() == taken.size());
  const std::vector<TListFamily> intarget =
      kestrom::listfamilies(classes, log, target.decodedlines(ignored));
  FUZZ_CHECK(intarget.size() == moved.size());
  for (std::size_t k = 0; k < moved.size(); ++k) FUZZ_CHECK(sameentries(intarget[k], moved[k]));

  // Added to a list that holds the source's own bytes, they follow its families.
  const common::TEncoding own = kestrom::targetencoding(text.bytes(), text.encoding(), true);
  added.clear();
  for (const std::size_t line : taken) added.push_back(kestrom::linein(text, line, own));
  const std::string appended = kestrom::withlinesadded(text.bytes(), own, added);
  // Every byte of it stays, but an odd last byte of UTF-16, which becomes U+FFFD.
  const bool utf16 = own == common::TEncoding::kUtf16Le || own == common::TEncoding::kUtf16Be;
  const std::size_t stays = text.bytes().size() - (utf16 ? text.bytes().size() % 2 : 0);
  FUZZ_CHECK(appended.compare(0, stays, text.bytes(), 0, stays) == 0);
  std::vector<TListFamily> both = families;
  both.insert(both.end(), moved.begin(), moved.end());
  const std::vector<TListFamily> inappended =
      kestrom::listfamilies(classes, log, common::TRawText(appended, own).decodedlines(ignored));
  FUZZ_CHECK(inappended.size() == both.size());
  for (std::size_t k = 0; k < both.size(); ++k) FUZZ_CHECK(sameentries(inappended[k], both[k]));
  if (headwordsonly) return;

  // The source keeps every line it was not taken, byte for byte and in order, and the families
  // that stayed.
  const std::string source = kestrom::withoutlines(text, taken);
  std::string kept(text.mark());
  for (std::size_t i = 0, next = 0; i < text.lines().size(); ++i) {
    if (next < taken.size() && taken[next] == i) {
      ++next;
      continue;
    }
    kept += text.whole(i);
  }
  FUZZ_CHECK(source == kept);
  const std::vector<TListFamily> insource = kestrom::listfamilies(
      classes, log, common::TRawText(source, text.encoding()).decodedlines(ignored));
  FUZZ_CHECK(insource.size() == stayed.size());
  for (std::size_t k = 0; k < stayed.size(); ++k) FUZZ_CHECK(sameentries(insource[k], stayed[k]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kestrom::HeadlessScreen screen;
  static kestrom::TRunContext& rc = *new kestrom::TRunContext(screen);
  static const bool loaded =
      (rc.settings.progdir = "/nonexistent/", kestrom::loadcharclasses(rc.settings, rc.log));
  FUZZ_CHECK(loaded);
  if (size == 0) return 0;
  const std::uint8_t seed = data[size - 1];
  const common::TRawText text(std::string(reinterpret_cast<const char*>(data), size - 1));

  // Every byte of the list is in its lines or its mark.
  std::string whole(text.mark());
  for (std::size_t i = 0; i < text.lines().size(); ++i) whole += text.whole(i);
  FUZZ_CHECK(whole == text.bytes());

  checkupdate(text, rc.settings.charclasses, rc.log, seed);
  checkmove(text, rc.settings.charclasses, rc.log, seed);
  screen.memo.clear();
  return 0;
}
