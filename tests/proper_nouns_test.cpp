// Proper nouns found in the texts: the evidence of one occurrence, the rule over a whole run, and
// the names' share of the profile.
#include "kestrom/core/scan/proper_nouns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrom/core/lists/stop_list.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/report/profile.h"
#include "test_support.h"

namespace {

using kestrom::TOption;
using testing_support::writefile;

// Each row is judged on its own, without lists or neighbouring words. Evidence is only collected
// here; the runs further down show how it is weighed.
TEST(OccurrenceEvidenceTest, CapitalsInsideAndAtTheStartOfSentences) {
  struct Case {
    // Bytes as they stand in the text, in Windows-1252, so an accented capital such as \xC9 must
    // be recognised as a capital too.
    const char* raw;
    bool start;
    std::uint8_t evidence;
  };
  // A capital inside a sentence and one at its start give different evidence, because the first
  // word is capitalised anyway. Lower case counts the same in both places. A word in all capitals
  // gives 0, while mixed case such as "McDonald" still counts as capitalised.
  const Case cases[] = {
      {"Aisha", false, kestrom::kSeenCapitalMid},
      {"Aisha", true, kestrom::kSeenCapitalInitial},
      {"aisha", false, kestrom::kSeenLower},
      {"aisha", true, kestrom::kSeenLower},
      {"\xC9mile", false, kestrom::kSeenCapitalMid},  // É, Windows-1252
      {"\xE9mile", false, kestrom::kSeenLower},       // é
      {"Jean-Paul", false, kestrom::kSeenCapitalMid},
      {"NASA", false, 0},  // all capitals: no evidence either way
      {"UK", true, 0},
      {"A", false, kestrom::kSeenCapitalMid},  // one capital letter is not "all capitals"
      {"I", false, 0},                         // the pronoun and its contractions
      {"I'm", false, 0},
      {"I\x92ll", true, 0},
      {"i", false, 0},
      {"Ivan", false, kestrom::kSeenCapitalMid},
      {"McDonald", false, kestrom::kSeenCapitalMid},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kestrom::occurrenceevidence(c.raw, c.start), c.evidence)
        << c.raw << (c.start ? " at a sentence start" : "");
}

// What a run over text finds: the names, with the stop list and detection as given.
struct RunCase {
  const char* title;
  const char* text;
  // Must be the complete set of names, since the test also compares its size with the set's. The
  // words in notfound therefore mainly name the likely mistakes, for a clearer failure message.
  std::vector<const char*> found;
  std::vector<const char*> notfound;
};

class ProperNounRunTest : public ::testing::Test {
 protected:
  // Three small lists give the runs known words to set against the names. The tab before CATS
  // makes it a member of the CAT family. A word in these lists is not reported as a name, so
  // adding one here can change the expected results below.
  void SetUp() override {
    writefile("BASEWRD1.txt", "THE\nA\nCAT\n\tCATS\nSAID\nIS\nLATE\nWE\nMET\nTHERE\n");
    writefile("BASEWRD2.txt", "DOG\nBROWN\n");
    writefile("BASEWRD3.txt", "READ\nBOOK\n");
    h.press.lists.basefilecount = 3;
    h.rc.settings.resultsname = "out.txt";
    h.press.texts = {"t.txt"};
    // The profile is handed over by reference during the run, so the writer copies it into last
    // for the test to examine afterwards.
    h.press.profilewriters.push_back([this](kestrom::TRunContext&, const kestrom::TPress&,
                                            const kestrom::TProfile& profile) { last = profile; });
  }
  // May be called repeatedly in one test: the text is overwritten each time, and the names found
  // must be those of the latest run alone. The ASSERT leaves only this helper, not the calling
  // test.
  void run(const std::string& text) {
    writefile("t.txt", text);
    h.run();
    ASSERT_FALSE(h.rc.control.stoprun);
  }

  testing_support::Harness h;
  kestrom::TProfile last;
};

// A word seen often is found again through the cache of paths, which also keeps what it noted.
std::string often(const std::string& sentence, int times, const std::string& last) {
  // Every eighth sentence ends its line and the others are followed by a space, so the repeated
  // word is met both within lines and across many of them.
  std::string text;
  for (int i = 0; i < times; ++i) text += sentence + (i % 8 == 7 ? "\r\n" : " ");
  return text + last + "\r\n";
}

TEST_F(ProperNounRunTest, TheRuleOverAWholeText) {
  // One lower-case "rose" at the very end outweighs 600 capitals inside sentences, so no number of
  // earlier sightings may settle the matter early. In the next text, "Pat" at a sentence start
  // takes nothing away from the earlier evidence.
  const std::string rose = often("We met Rose there.", 600, "It is a rose.");
  const std::string pat = often("We met Pat there.", 600, "Pat is late.");
  // A name needs at least one capital inside a sentence, no lower-case occurrence and no place in
  // a list. Several rows test where a sentence begins: a colon, an empty line or a full stop
  // before a closing quote starts one, while an opening quote or a single line break does not.
  const RunCase cases[] = {
      {"often, then once in lower case", rose.c_str(), {}, {"ROSE"}},
      {"often", pat.c_str(), {"PAT"}, {}},
      {"only at sentence starts",
       "What a day. What now? Lagos is hot. Lagos is big.\r\n",
       {},
       {"WHAT", "LAGOS"}},
      {"also in lower case",
       "We met Rose and a rose there. Then Pat met Rose.\r\n",
       {"PAT"},
       {"ROSE"}},
      {"an all-capitals heading",
       "THE REPORT\r\n\r\nIt is by Aisha Khan.\r\n",
       {"AISHA", "KHAN"},
       {"REPORT", "IT"}},
      {"the pronoun", "I'm sure I said it.\r\n", {}, {"I", "M"}},
      {"after a colon", "We said: Okafor is late.\r\n", {}, {"OKAFOR"}},
      {"after an opening quote", "We said \"Okafor is late\".\r\n", {"OKAFOR"}, {}},
      {"after a closing quote", "We said \"late.\" Okafor met a cat.\r\n", {}, {"OKAFOR"}},
      {"hyphenated", "We met Jean-Paul there.\r\n", {"JEAN-PAUL"}, {}},
      {"possessive", "We read Okafor's book.\r\n", {"OKAFOR"}, {"S"}},
      {"a line break inside a sentence", "We met\r\nAisha there.\r\n", {"AISHA"}, {}},
      {"after an empty line", "We met\r\n\r\nAisha there.\r\n", {}, {"AISHA"}},
      {"a word of a list", "We met a Cat there.\r\n", {}, {"CAT"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.title);
    run(c.text);
    for (const char* word : c.found) EXPECT_TRUE(h.rc.names.contains(word)) << word;
    for (const char* word : c.notfound) EXPECT_FALSE(h.rc.names.contains(word)) << word;
    // Catches a name that neither column mentions, and names left over from the previous row's
    // run.
    EXPECT_EQ(h.rc.names.size(), c.found.size());
  }
}

TEST_F(ProperNounRunTest, NamesCountAsKnownBesideTheLists) {
  // Ten tokens: THE, CAT, MET, MET and A are in list 1, DOG is in list 2, and OKAFOR twice, AND
  // and RAN are in none. The second Okafor opens a sentence but still counts as a name token,
  // because the first stands inside one.
  run("The cat met Okafor. Okafor met a dog and ran.\r\n");
  EXPECT_TRUE(last.namesdetected);
  EXPECT_EQ(last.nametypes, 1);
  EXPECT_EQ(last.nametokens, 2);
  EXPECT_EQ(last.perfile.at(0).nametokens, 2);
  // The words in no list still hold the names, as the results file counts them.
  EXPECT_EQ(last.othertokens, 4);
  // Lists alone cover 6 of 10 tokens, or 60 %. The two name tokens raise that to 80 %. For the
  // file, the first value is list 1 with the names: 5 + 2 of 10, or 70 %.
  EXPECT_NEAR(kestrom::runcoverage(last).percent.back(), 60.0, 1e-9);
  EXPECT_NEAR(kestrom::knowncoverage(last).percent.back(), 80.0, 1e-9);
  EXPECT_NEAR(kestrom::fileknowncoverage(last, 0).percent.front(), 70.0, 1e-9);
  EXPECT_EQ(kestrom::coveragesummary(last),
            "Coverage 60.0 % with lists 1-3; 80.0 % with 2 name tokens known; 95 % not reached, "
            "98 % not reached.");
}

TEST_F(ProperNounRunTest, OffAndStopWordsFindNone) {
  // With detection off, a word that would otherwise qualify is not collected, and the profile
  // records that no detection took place, which differs from finding no names.
  h.press.lists.detectnames = false;
  run("We met Okafor there.\r\n");
  EXPECT_TRUE(h.rc.names.empty());
  EXPECT_FALSE(last.namesdetected);

  h.press.lists.detectnames = true;
  writefile("stop.txt", "OKAFOR\n");
  h.screen.setoption(TOption::kUseStopList, true);
  kestrom::UseStopListClick(h.rc.settings, h.rc.screen, h.rc.log, "stop.txt");
  // Both words have the same evidence, a capital inside a sentence, so only the stop list can
  // account for OKAFOR being left out while AISHA is found.
  run("We met Okafor and Aisha there.\r\n");
  EXPECT_FALSE(h.rc.names.contains("OKAFOR"));
  EXPECT_TRUE(h.rc.names.contains("AISHA"));
}

std::string nameof(int i) {
  std::string word = std::to_string(i);
  word.insert(word.begin(), 'N');
  return word;
}

TEST(NameSetTest, HoldsManyNamesAndTheirSentenceStarts) {
  kestrom::TNameSet names;
  // Thousands of distinct names make the set grow well beyond a handful of entries, and every
  // third one is marked as seen at a sentence start, so a mark that strayed to another name would
  // show.
  for (int i = 0; i < 5000; ++i) names.add(nameof(i), i % 3 == 0);
  // 7 is not divisible by 3, so N7 was first added without the mark. Adding it again must set the
  // mark without creating a second entry, which is why the size stays 5000.
  names.add("N7", true);  // seen again, now at a sentence start
  EXPECT_EQ(names.size(), 5000u);
  for (int i = 0; i < 5000; ++i) {
    const std::string word = nameof(i);
    ASSERT_TRUE(names.contains(word)) << word;
    EXPECT_EQ(names.initial(word), i % 3 == 0 || i == 7) << word;
  }
  // N5000 is one past the last name added, N4999. The empty word must also be reported as absent.
  EXPECT_FALSE(names.contains("N5000"));
  EXPECT_FALSE(names.contains(""));
}

}  // namespace
