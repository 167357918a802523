// Stop list: loading, lookup and the stop-word pass over the node store.
#include "kestrom/core/lists/stop_list.h"

#include <algorithm>

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/run/progress.h"

namespace kestrom {

namespace {

// The list lives only while the box is ticked, whoever unticks it.
void untick(TSettings& settings, Screen& screen) {
  screen.setoption(TOption::kUseStopList, false);
  settings.stopwords.reset();
}

}  // namespace

// The option already holds the new state of the box here, so an unticked option means the click
// dropped the list. The other ways out either untick the box again or leave a list in place, so
// box and list agree.
void UseStopListClick(TSettings& settings, Screen& screen, TProgressLog& log,
                      const std::optional<std::string>& chosen) {
  if (!screen.option(TOption::kUseStopList)) {
    settings.stopwords.reset();
    return;
  }
  if (!chosen) {
    untick(settings, screen);
    return;
  }
  // A missing file leads to the question only; accepting it goes on with a list that exists but
  // has no words, so isstopword finds nothing.
  const bool exists = common::fileexists(*chosen);
  if (!exists && !screen.confirm("File " + common::shownname(*chosen) + " does not exist", false)) {
    untick(settings, screen);
    return;
  }
  // A fresh vector is needed because readstoplist appends: without it the words of a file chosen
  // earlier would stay in force.
  settings.stopwords = std::make_unique<std::vector<std::string>>();
  if (exists) readstoplist(settings, log, *chosen);
}

// Calls add up: a second file's words join those of the first, while settings.stoplist keeps just
// the last name.
void readstoplist(TSettings& settings, TProgressLog& log, const std::string& name) {
  if (!settings.stopwords) settings.stopwords = std::make_unique<std::vector<std::string>>();
  settings.stoplist = name;
  std::vector<std::string>& words = *settings.stopwords;
  common::LineReader reader(name, common::LineRule::kAnyLineEnd);
  std::string_view line;
  while (reader.next(line))
    words.push_back(common::uppercased1252(std::string(line.substr(0, TShortText::kMax))));
  // Sorted once at the end: inserting each word in its place costs quadratic time on a long,
  // unsorted list.
  std::sort(words.begin(), words.end());
  // unique removes equal neighbours only, so it must follow the sort. Repeats arise from different
  // letter case, from cut lines and from earlier calls.
  words.erase(std::unique(words.begin(), words.end()), words.end());
  reportoutside(log, reader.report());
}

bool isstopword(const TSettings& settings, std::string_view word) {
  if (!settings.stopwords) return false;
  // The key is upper-cased as the loaded words were, and the search relies on readstoplist leaving
  // the vector sorted.
  std::string key = common::uppercased1252(std::string(word));
  return std::binary_search(settings.stopwords->begin(), settings.stopwords->end(), key);
}

void processstopwords(const TListRun& run) {
  const std::int32_t nodes = run.store.nodecount();
  if (nodes == 0) return;
  TWordNode node;
  for (std::int32_t n = 1; n <= nodes; ++n) {
    run.store.readnode(n, node, "process stop words", run.control.depth);
    // A type that a base list has claimed stays there. Nodes moved by an earlier pass are skipped
    // too, so running again takes nothing off the totals twice.
    if (node.listnum != kNoList || !isstopword(run.settings, node.word.view())) continue;
    node.listnum = kStopList;
    run.store.writenode(n, node);
    // One type leaves othertypes however often it occurs, while totaltokens loses its tokens in
    // every file slot: with 3 in slot 1 and 2 in slot 4, the type takes off 1 and 5.
    --run.counts.othertypes;
    std::int64_t tokens = 0;
    for (int k = 1; k <= TFileFreqs::kSlots; ++k) tokens += node.filefreq[k];
    run.counts.totaltokens -= tokens;
  }
}

}  // namespace kestrom
