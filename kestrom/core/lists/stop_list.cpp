// Stop list: loading, lookup and the stop-word pass over the node store.
#include "kestrom/core/lists/stop_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/codepage.h"
#include "common/encoding.h"
#include "common/filenames.h"
#include "common/textfile.h"
#include "kestrom/core/context/progress.h"

namespace kestrom {

namespace {

// The list lives only while the box is ticked, whoever unticks it.
void untick(TSettings& settings, Screen& screen) {
  screen.setoption(TOption::kUseStopList, false);
  settings.stopwords.reset();
  settings.stopproblem.clear();
}

}  // namespace

void UseStopListClick(TSettings& settings, Screen& screen, TProgressLog& log,
                      const std::optional<std::string>& chosen) {
  settings.stopwords.reset();
  settings.stopproblem.clear();
  if (!screen.option(TOption::kUseStopList)) return;
  if (!chosen) {
    untick(settings, screen);
    return;
  }
  settings.stoplist = *chosen;
  const std::string problem = common::inputproblem(*chosen);
  if (problem.empty()) {
    readstoplist(settings, log, *chosen);
    return;
  }
  // The box stays ticked without a list, so that a press is refused until one is chosen that
  // can be read: a run never goes on without the stop words it was asked to leave out.
  settings.stopproblem = problem;
  const std::string shown = common::shownname(*chosen);
  if (!screen.confirm(problem == std::strerror(ENOENT)
                          ? "File " + shown + " does not exist"
                          : "File " + shown + " cannot be read: " + problem,
                      TButtons::kOkQuestion))
    untick(settings, screen);
}

bool takestoplist(TSettings& settings, TProgressLog& log, const std::string& name) {
  settings.stopwords.reset();
  settings.stoplist = name;
  settings.stopproblem = common::inputproblem(name);
  if (!settings.stopproblem.empty()) return false;
  readstoplist(settings, log, name);
  return true;
}

void readstoplist(TSettings& settings, TProgressLog& log, const std::string& name) {
  settings.stoplist = name;
  // Kept apart until the file is read to its end, so that a failed read leaves no list.
  std::vector<std::string> words;
  if (settings.stopwords) words = *settings.stopwords;
  try {
    common::LineReader reader(name, common::LineRule::kAnyLineEnd);
    std::string_view line;
    while (reader.next(line))
      words.push_back(common::uppercased1252(std::string(line.substr(0, TShortText::kMax))));
    reportoutside(log, reader.report());
  } catch (const common::IoError& e) {
    settings.stopwords.reset();
    settings.stopproblem = e.reason();
    throw;
  }
  // Sorted once at the end: inserting each word in its place costs quadratic time on a long,
  // unsorted list.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  settings.stopwords = std::make_unique<std::vector<std::string>>(std::move(words));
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
