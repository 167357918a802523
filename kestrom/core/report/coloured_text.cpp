// The texts of the HTML report, coloured by category.
#include "kestrom/core/report/coloured_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/textfile.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/scan/token_stream.h"

namespace kestrom::exports {

namespace {

// The part of each text the report shows coloured, in bytes of its lines.
constexpr std::size_t kTextCut = 200 * 1024;
// A text shows in boxes of this many lines, drawn as one: a browser lays out a block that runs
// over many printed pages again for each page, which one long box makes slow to print.
constexpr std::size_t kBoxLines = 16;

// Whether the UTF-8 character at the start of s is a noncharacter (U+FDD0 to U+FDEF, and the
// last two of every plane), which a page must not hold.
bool noncharacter(std::string_view s) {
  const auto b = [s](std::size_t k) { return static_cast<std::uint32_t>(s[k]) & 0xFF; };
  std::uint32_t code;
  if (s.size() >= 3 && (b(0) & 0xF0) == 0xE0)
    code = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  else if (s.size() >= 4 && (b(0) & 0xF8) == 0xF0)
    code = (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  else
    return false;
  return (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
}

// Characters [from, to) of a decoded line, escaped, as its text has them: raw is the line's
// UTF-8 before decoding and offsets where each character of line begins in it (utf8offsets), so
// that letters folded or read as spaces show as they were. A byte that was not UTF-8 and a
// noncharacter show as they were read.
std::string htmlraw(std::string_view line, std::string_view raw,
                    const std::vector<std::uint32_t>& offsets, std::size_t from, std::size_t to) {
  std::string utf8;
  for (std::size_t i = from; i < to; ++i) {
    const std::string_view span = raw.substr(offsets[i], offsets[i + 1] - offsets[i]);
    if (span.size() == 1 || noncharacter(span))
      utf8 += common::toutf8(line.substr(i, 1));
    else
      utf8 += span;
  }
  return htmlescape(utf8);
}

// A word of a text shown: where its run lies in its line and where its stored form lies in the
// text's stored words.
struct TShownWord {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t at = 0;
  std::uint8_t len = 0;
};

// The part of a text shown, with its words as the scan's token stream cuts them.
struct TShownText {
  std::vector<std::string> lines;
  std::vector<std::string> raw;        // of a UTF-8 or UTF-16 text: the lines as UTF-8, undecoded
  std::vector<std::size_t> firstword;  // of each line in words, and the end of the last line's
  std::vector<TShownWord> words;
  std::string stored;  // the stored forms of the words, one after the other
  // The first of the words are those read from the text, which the lists are looked up for.
  std::size_t looked = 0;
  bool cut = false;

  // Takes the tokens of the stream's current part as the words of a new line.
  void addline(TTokenStream& stream) {
    firstword.push_back(words.size());
    TToken token;
    while (stream.nexttoken(token)) {
      const TShownWord word{static_cast<std::uint32_t>(token.start),
                            static_cast<std::uint32_t>(token.end),
                            static_cast<std::uint32_t>(stored.size()),
                            static_cast<std::uint8_t>(token.stored.size())};
      stored += token.stored;
      words.push_back(word);
    }
  }
  std::string_view word(const TShownWord& w) const {
    return std::string_view(stored).substr(w.at, w.len);
  }
};

// Reads the first kTextCut bytes of the text at path, whole lines only (a line that comes in
// parts is longer than the cut), and cuts them as the scan does, though up to their very ends.
TShownText readshown(const std::string& path, const common::TMappedTableLens& upper) {
  TShownText text;
  const TTokenRule rule{.trimend = false};
  try {
    common::LineReader reader(path, common::LineRule::kAnyLineEnd);
    reader.keeprawlines();
    const bool unicode = common::isunicode(reader.encoding());
    TTokenStream stream(reader, upper, rule);
    std::size_t bytes = 0;
    while (stream.nextpart()) {
      const TLinePart& line = stream.part();
      if (!line.whole || bytes + line.text.size() > kTextCut) {
        text.cut = true;
        break;
      }
      bytes += line.text.size() + 1;
      text.lines.emplace_back(line.text);
      if (unicode) text.raw.emplace_back(reader.rawline());
      text.addline(stream);
    }
    text.looked = text.words.size();
  } catch (const common::IoError&) {
    // The words read before stay among those looked up; the line shown in the text's place is
    // cut as a line of it would be.
    text.lines = {"(the text could not be read again)"};
    text.raw.clear();
    text.firstword.clear();
    text.looked = text.words.size();
    TTokenStream stream(upper, rule);
    stream.givepart(text.lines[0], true);
    text.addline(stream);
  }
  text.firstword.push_back(text.words.size());
  return text;
}

}  // namespace

void writecolouredtexts(TReportFile& file, const TReportRun& run, const TRowSource& rows,
                        const TProfile& profile, const TRunInfo& info) {
  const common::TMappedTableLens upper(run.settings.charclasses, common::kUpper1252.map);
  std::vector<TShownText> texts;
  for (std::size_t f = 0; f < info.texts.size(); ++f)
    texts.push_back(
        readshown(f < info.textfiles.size() ? info.textfiles[f] : info.texts[f], upper));
  // The distinct words of the texts, sorted, and the list of each, which one pass over the keys
  // of the store gives.
  std::vector<std::string_view> distinct;
  for (const TShownText& text : texts)
    for (std::size_t w = 0; w < text.looked; ++w) distinct.push_back(text.word(text.words[w]));
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  distinct.shrink_to_fit();
  std::vector<std::int32_t> lists(distinct.size(), -1);
  auto find = [&distinct](std::string_view word) {
    const auto at = std::lower_bound(distinct.begin(), distinct.end(), word);
    return at != distinct.end() && *at == word ? at - distinct.begin() : -1;
  };
  // The store may hold a million words and the texts shown a few thousand: a hash of each
  // stored word passes over most of them before any search.
  const std::unordered_set<std::string_view> shown(distinct.begin(), distinct.end());
  rows.types([&](std::string_view word, int list) {
    if (!shown.count(word)) return;
    if (const auto at = find(word); at >= 0) lists[static_cast<std::size_t>(at)] = list;
  });
  const std::string kinds = knownkinds(profile);
  std::string html = "<h2 id=\"texts\">Texts</h2>\n<p class=\"legend\">";
  for (int k = 1; k <= std::min(run.lists.basefilecount, kMaxBaseLists); ++k)
    html += "<span class=\"w" + std::to_string(k) + "\">" + listlabel(k) + "</span> ";
  if (!kinds.empty()) html += "<span class=\"wk\">" + kinds + " (known)</span> ";
  html += "<span class=\"w0\">" + unlistedlabel(profile.namesdetected) + "</span>";
  if (usesstoplist(run)) html += " <span class=\"ws\">stop word</span>";
  html += "</p>\n";
  for (std::size_t f = 0; f < texts.size(); ++f) {
    const TShownText& text = texts[f];
    html += "<details" + std::string(texts.size() == 1 ? " open" : "") + "><summary>F" +
            std::to_string(f + 1) + " " + htmlescape(nameutf8(info.texts[f])) +
            "</summary>\n<div class=\"text\">";
    for (std::size_t l = 0; l < text.lines.size(); ++l) {
      if (l > 0 && l % kBoxLines == 0) html += "</div><div class=\"text\">";
      const std::string& line = text.lines[l];
      // Characters [from, to) of the line as the text has them.
      std::vector<std::uint32_t> offsets;
      if (!text.raw.empty()) common::utf8offsets(text.raw[l], offsets);
      auto shown = [&](std::size_t from, std::size_t to) {
        return offsets.empty() ? html1252(std::string_view(line).substr(from, to - from))
                               : htmlraw(line, text.raw[l], offsets, from, to);
      };
      std::size_t done = 0;
      for (std::size_t w = text.firstword[l]; w < text.firstword[l + 1]; ++w) {
        const TShownWord& shownword = text.words[w];
        const std::string_view word = text.word(shownword);
        html += shown(done, shownword.start);
        const auto at = find(word);
        const int list = at < 0 ? -1 : lists[static_cast<std::size_t>(at)];
        std::string cls;
        if (list == kStopList)
          cls = "ws";
        else if (list == kNoList)
          cls = run.names.contains(word) ? "wk" : "w0";
        else if (list >= 1 && list <= profile.lists)
          cls = "w" + std::to_string(list);
        else if (list > profile.lists && list <= profile.alllists())
          cls = "wk";
        const std::string part = shown(shownword.start, shownword.end);
        html += cls.empty() ? part : "<span class=\"" + cls + "\">" + part + "</span>";
        done = shownword.end;
      }
      html += shown(done, line.size()) + "\n";
      if (html.size() > (1 << 16)) {
        file.put(html);
        html.clear();
      }
    }
    html += "</div>\n";
    if (text.cut)
      html += "<p class=\"cut\">The text is cut here, after " + std::to_string(kTextCut / 1024) +
              " KB.</p>\n";
    html += "</details>\n";
    file.put(html);
    html.clear();
  }
  file.put(html);
}

}  // namespace kestrom::exports
