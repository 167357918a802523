// The token stream: each token of a text with its place, its form as written and as stored and
// whether it starts a sentence; the lines it passes over; the marked texts' reading of comments;
// runs of word characters across the parts of a long line; and its consumers.
#include "kestrom/core/scan/token_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "common/charclasses.h"
#include "common/codepage.h"
#include "common/textfile.h"
#include "test_support.h"

namespace {

using testing_support::writefile;

// A token as a test writes it: line, offset, raw form, sentence start; the stored form is the raw
// one upper-cased.
struct Token {
  std::int64_t line;
  std::size_t offset;
  std::string raw;
  bool start;
  bool operator==(const Token&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Token& t) {
  return os << t.line << ":" << t.offset << " " << t.raw << (t.start ? " (starts)" : "");
}

struct StreamCase {
  const char* name;
  std::string text;  // Windows-1252
  std::vector<Token> expected;
  kestrom::TTokenRule::TComment comment = kestrom::TTokenRule::TComment::kAfterBlanks;
};
std::ostream& operator<<(std::ostream& os, const StreamCase& c) { return os << c.name; }

using kestrom::TTokenRule;

const StreamCase kStreamCases[] = {
    {"SentencesInALine",
     "The cat sat. A dog: Rex!\n",
     {{1, 0, "The", true},
      {1, 4, "cat", false},
      {1, 8, "sat", false},
      {1, 13, "A", true},
      {1, 15, "dog", false},
      {1, 20, "Rex", true}}},
    {"SentenceGoesOnIntoTheNextLine",
     "one Two\nthree. Four\nFive\n",
     {{1, 0, "one", true},
      {1, 4, "Two", false},
      {2, 0, "three", false},
      {2, 7, "Four", true},
      {3, 0, "Five", false}}},
    {"EndAfterTheLastWordStartsTheNextLine",
     "Go now.\nHe went (away.)\nThen\n",
     {{1, 0, "Go", true},
      {1, 3, "now", false},
      {2, 0, "He", true},
      {2, 3, "went", false},
      {2, 9, "away", false},
      {3, 0, "Then", true}}},
    // Lines of blanks and comments give no token and are still counted; an empty line or one of
    // blanks ends a sentence, a comment does not.
    {"BlankAndCommentLinesPassedOver",
     "Who is\n  # Not words here\n\t \nNext line\n# x.\nand so\n",
     {{1, 0, "Who", true},
      {1, 4, "is", false},
      {4, 0, "Next", true},
      {4, 5, "line", false},
      {6, 0, "and", false},
      {6, 4, "so", false}}},
    {"MarkedTextsTakeOnlyAFirstHashForAComment",
     "  # Yes words\n# No words\n",
     {{1, 4, "Yes", true}, {1, 8, "words", false}},
     TTokenRule::TComment::kFirstByte},
    {"OffsetsCountLeadingBlanksAndControlCharacters",
     " \t\x01Hi there \r\n",
     {{1, 3, "Hi", true}, {1, 6, "there", false}}},
    {"LettersAsWrittenAndAccents",
     "caf\xE9 Zo\xEB, well-known 1999 X-2\n",
     {{1, 0, "caf\xE9", true},
      {1, 5, "Zo\xEB", false},
      {1, 10, "well-known", false},
      {1, 26, "X-2", false}}},
    // A run longer than 30 characters is one token of its first 30; the rest is passed over.
    {"LongRunIsOneTokenOfItsFirst30",
     std::string(35, 'a') + " Zed\n",
     {{1, 0, std::string(30, 'a'), true}, {1, 36, "Zed", false}}},
    {"LineEndsOfEveryKind",
     "a\r\nb\rc\nd",
     {{1, 0, "a", true}, {2, 0, "b", false}, {3, 0, "c", false}, {4, 0, "d", false}}},
};

class TokenStreamTest : public ::testing::TestWithParam<StreamCase> {
 protected:
  testing_support::ScratchDir dir;
};

// Every token of text through a stream of the default classes.
std::vector<Token> tokensof(const std::string& text, TTokenRule::TComment comment) {
  writefile("text.txt", text);
  common::LineReader reader("text.txt", common::LineRule::kAnyLineEnd);
  const common::TCharClasses classes =
      common::defaultcharclasses(common::TDefaultClasses::kProfiler);
  const common::TMappedTableLens upper(classes, common::kUpper1252.map);
  kestrom::TTokenStream stream(reader, upper, {.comment = comment, .sentences = true});
  std::vector<Token> found;
  kestrom::TToken token;
  while (stream.next(token)) {
    EXPECT_EQ(token.stored, common::uppercased1252(std::string(token.raw)));
    found.push_back({token.line, token.offset, std::string(token.raw), token.sentencestart()});
  }
  return found;
}

TEST_P(TokenStreamTest, TokensWithTheirPlacesFormsAndSentenceStarts) {
  EXPECT_EQ(tokensof(GetParam().text, GetParam().comment), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TokenStreamTest, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A line longer than the reader's buffer (a megabyte) comes in parts; a run of word characters
// cut by a part, or filling a whole part, is one token placed where it starts, and a sentence
// end in an earlier part still counts.
TEST(TokenStreamPartsTest, RunsAcrossPartsArePlacedWhereTheyStart) {
  testing_support::ScratchDir dir;
  const std::size_t kRun = 2'500'000;
  const std::string text =
      "Start " + std::string(kRun, 'x') + ". End " + std::string(1'500'000, ' ') + "! Last\n";
  const std::vector<Token> expected = {{1, 0, "Start", true},
                                       {1, 6, std::string(30, 'x'), false},
                                       {1, 6 + kRun + 2, "End", true},
                                       {1, 6 + kRun + 6 + 1'500'000 + 2, "Last", true}};
  EXPECT_EQ(tokensof(text, TTokenRule::TComment::kAfterBlanks), expected);
}

// A consumer sees every token in order and then the end of the text; several are one.
TEST(TokenConsumerTest, SeesEveryTokenThenTheEnd) {
  testing_support::ScratchDir dir;
  struct Count {
    int tokens = 0;
    int ends = 0;
    void token(const kestrom::TToken&) { ++tokens; }
    void endtext() { ++ends; }
  };
  struct Longest {
    std::string word;
    void token(const kestrom::TToken& t) {
      if (t.stored.size() > word.size()) word = t.stored;
    }
    void endtext() {}
  };
  static_assert(kestrom::TTokenConsumer<Count>);
  writefile("text.txt", "One two\n# three\nfour five six\n");
  common::LineReader reader("text.txt", common::LineRule::kAnyLineEnd);
  const common::TCharClasses classes =
      common::defaultcharclasses(common::TDefaultClasses::kProfiler);
  const common::TMappedTableLens upper(classes, common::kUpper1252.map);
  kestrom::TTokenStream stream(reader, upper);
  kestrom::TTokenConsumers<Count, Longest> both;
  kestrom::readtokens(stream, both);
  EXPECT_EQ(std::get<0>(both.consumers).tokens, 5);
  EXPECT_EQ(std::get<0>(both.consumers).ends, 1);
  EXPECT_EQ(std::get<1>(both.consumers).word, "FOUR");
  EXPECT_EQ(stream.lines(), 3);
}

}  // namespace
