// The one reader of a text's tokens, for the scan, the marked texts and the HTML report's coloured
// texts: each word in order with its place, its form as written and as stored, and whether it
// starts a sentence, cut from the lines as common/word_cutter.h cuts them.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>

#include "common/textfile.h"
#include "common/word_cutter.h"
#include "kestrom/core/scan/proper_nouns.h"
#include "kestrom/core/store/word_node.h"

namespace kestrom {

// One token of a text. Its views stay valid until the next call of the stream that gave it.
struct TToken {
  // The start of a token whose run of word characters began in an earlier part of its line.
  static constexpr std::size_t kEarlier = static_cast<std::size_t>(-1);

  std::int64_t line = 0;    // its line, from 1
  std::size_t offset = 0;   // where it starts in its line, in bytes as read (Windows-1252)
  std::size_t start = 0;    // where it starts in the stream's current part, or kEarlier
  std::size_t end = 0;      // where its whole run of word characters ends in the current part
  std::string_view raw;     // its first TShortText::kMax characters as the text writes them
  std::string_view stored;  // the same upper-cased: the word the store keeps
  // These two, and what is worked out from them, are known only from a stream that follows
  // sentences (TTokenRule::sentences).
  // It starts a sentence whatever the text before it in its part: the first word of a line after
  // a sentence end or an empty line, or the first after a sentence end in an earlier part.
  bool carried = false;
  std::size_t gap = 0;  // the length of between()

  // The text of its part since the token before it (since the part's start for the first);
  // empty for a token begun in an earlier part.
  std::string_view between() const { return std::string_view(raw.data() - gap, gap); }
  // Whether it is the first word of a sentence (TSentenceStarts), worked out when asked, since
  // only a capitalised word needs it.
  bool sentencestart() const { return carried || TSentenceStarts::endssentence(between()); }
};

// A part of a line as the stream read it (a line longer than the reader's buffer comes in parts).
struct TLinePart {
  std::string_view text;   // as read, decoded to Windows-1252
  std::int64_t line = 0;   // its line, from 1
  std::size_t offset = 0;  // where it starts in its line
  bool whole = true;       // it ends its line
  bool comment = false;    // its line is a comment, passed over (known once that can be told)
};

// How a stream reads a text's lines. The defaults are the scan's.
struct TTokenRule {
  enum class TComment {
    kAfterBlanks,  // a line whose first character after the blanks is # (the scan's reading)
    kFirstByte,    // a line whose first byte is # (the marked texts' reading)
  };
  TComment comment = TComment::kAfterBlanks;
  // The blanks and control characters (bytes up to 32) that end a line are cut around, as the
  // scan and the marked texts do; the coloured texts cut the line as it stands.
  bool trimend = true;
  // Sentence starts are followed, for TToken::sentencestart.
  bool sentences = false;
};

// Reads a text through reader and cuts its tokens: a line is counted as it starts; an empty line,
// one of blanks and a comment give none; the rest is cut by lens (the run's classes, upper-cased),
// a run of word characters longer than TShortText::kMax being one token of its first characters.
// No allocation happens per token or per line.
//
// A reader that only wants the tokens calls next(). One that shows the text around them takes
// the parts one at a time with nextpart(), and the tokens that end in each with nexttoken().
//
// Seam for a matcher of longer units (a phrase of several words), which nothing fills yet: a
// matcher would wrap the stream with the same next(token, stored), so that the scan's loop and its
// consumers take its units unchanged. It would keep the last few tokens (their forms copied,
// since the views do not outlive the next call) and hand on either a token or a unit joined from
// several; line and offset place a unit, line tells whether two words share a line (a comment or
// an empty line between them gives no token), and between() what separates them.
class TTokenStream {
 public:
  using TLens = common::TMappedTableLens;
  // Told the number of each line as it begins, before its tokens (see setlinehook).
  using TLineHook = void (*)(void* context, std::int64_t line);

  // reader and lens must outlive the stream.
  TTokenStream(common::LineReader& reader, const TLens& lens, TTokenRule rule = {})
      : reader_(&reader), cutter_(lens), rule_(rule) {}
  // A stream of the parts given to it with givepart(), not read.
  explicit TTokenStream(const TLens& lens, TTokenRule rule = {}) : cutter_(lens), rule_(rule) {}
  TTokenStream(const TTokenStream&) = delete;
  TTokenStream& operator=(const TTokenStream&) = delete;

  // hook(context, n) as line n begins: once a line, not once a token.
  void setlinehook(TLineHook hook, void* context) {
    hook_ = hook;
    hookcontext_ = context;
  }

  // The next token of the text; false at its end. Its stored form is cut into stored (room for
  // TShortText::kMax characters), or into the stream's own buffer.
  bool next(TToken& token, char* stored) {
    return rule_.sentences ? next<true>(token, stored) : next<false>(token, stored);
  }
  bool next(TToken& token) { return next(token, word_); }
  // The same for a caller that knows whether the stream follows sentences (kSentences, as its
  // rule says), such as the scan's loop, made once for each.
  template <bool kSentences>
  [[gnu::always_inline]] bool next(TToken& token, char* stored) {
    while (!nexttoken<kSentences>(token, stored))
      if (!nextpart()) return false;
    return true;
  }

  // Reads the next part of a line, once the tokens of the current one are taken; false at the end
  // of the text. Every part comes, also those that give no token.
  bool nextpart();
  // Takes text as the next part of a line, as if read, whole when it ends the line; it must stay
  // as it is while its tokens are taken.
  void givepart(std::string_view text, bool whole);

  // The next token that ends in the current part; false when the part holds no more.
  bool nexttoken(TToken& token, char* stored) {
    return rule_.sentences ? nexttoken<true>(token, stored) : nexttoken<false>(token, stored);
  }
  bool nexttoken(TToken& token) { return nexttoken(token, word_); }
  template <bool kSentences>
  [[gnu::always_inline]] bool nexttoken(TToken& token, char* stored) {
    assert(kSentences == rule_.sentences);
    if (!inpart_) return false;
    TCutter::TWord found;
    if (!cutter_.next(stored, found)) {
      endpart();
      return false;
    }
    token.line = lines_;
    token.start = found.start;
    token.end = found.end;
    const bool earlier = found.start == TToken::kEarlier;
    token.offset = earlier ? heldoffset_ : part_.offset + found.start;
    token.raw = found.raw;
    token.stored = std::string_view(stored, found.len);
    if constexpr (kSentences) {
      token.carried = carry_;
      carry_ = false;
      token.gap = earlier ? 0 : found.start - after_;
      after_ = found.end;
      first_ = false;
    }
    return true;
  }

  // The part read last.
  const TLinePart& part() const { return part_; }
  // The lines begun so far.
  std::int64_t lines() const { return lines_; }

 private:
  using TCutter = common::TPartCutter<TShortText::kMax, TLens>;
  static_assert(TCutter::kEarlier == TToken::kEarlier);

  // The part's tokens are taken: a run held for the next part starts where the cutter stopped,
  // and the text after the last word tells where the next sentence starts.
  void endpart();

  common::LineReader* reader_ = nullptr;
  TCutter cutter_;
  const TTokenRule rule_;
  TLineHook hook_ = nullptr;
  void* hookcontext_ = nullptr;
  TSentenceStarts sentences_;
  std::int64_t lines_ = 0;
  TLinePart part_;
  // The line being read.
  bool atlinestart_ = true;  // the next part starts a line
  bool leading_ = false;     // no part of the line has held more than blanks yet
  bool comment_ = false;     // the line is a comment, passed over
  bool first_ = true;        // no word of the line has been cut yet
  // The next token starts a sentence whatever the text of its part before it: the line's first
  // word after a sentence end, or a sentence end since the last word in an earlier part.
  bool carry_ = false;
  bool holding_ = false;        // a run of word characters goes on into the next part
  bool continued_ = false;      // the current part goes on with a run held from an earlier one
  std::size_t heldoffset_ = 0;  // where the held run starts in the line
  // The part being cut.
  bool inpart_ = false;    // the cutter holds it, with tokens still to take
  std::string_view cut_;   // what of it the cutter has
  std::size_t after_ = 0;  // where its text after the last token begins
  char word_[TShortText::kMax];
};

// A consumer of tokens is a type with
//   void token(const TToken& token);  // each token of a text, in order
//   void endtext();                   // the text is read to its end
// A per-text statistic is one; the scan hands every token of a text to its TScanConsumers
// (scanner.cpp) on the thread that reads the text. Consumers are called directly, not through
// virtual functions, so that each costs the scan only its own work.
template <class T>
concept TTokenConsumer = requires(T& consumer, const TToken& token) {
  consumer.token(token);
  consumer.endtext();
};

// Several consumers as one, each called in turn; none costs nothing.
template <TTokenConsumer... Consumers>
struct TTokenConsumers {
  std::tuple<Consumers...> consumers;
  void token(const TToken& token) {
    std::apply([&token](auto&... each) { (each.token(token), ...); }, consumers);
  }
  void endtext() {
    std::apply([](auto&... each) { (each.endtext(), ...); }, consumers);
  }
};

// Hands every token of what is left of stream's text to consumer, then the end of the text.
template <TTokenConsumer Consumer>
void readtokens(TTokenStream& stream, Consumer& consumer) {
  TToken token;
  while (stream.next(token)) consumer.token(token);
  consumer.endtext();
}

}  // namespace kestrom
