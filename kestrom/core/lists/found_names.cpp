// The proper nouns of a run, found after its lists are read.
#include "kestrom/core/lists/found_names.h"

#include "kestrom/core/context/run_context.h"
#include "kestrom/core/lists/stop_list.h"

namespace kestrom {

// Walks the store's nodes by number, from 1 to nodecount, and adds to names the words in no list
// whose evidence, kept under the same number, marks them as proper nouns; stop words are passed
// over when the stop list is on.
void findpropernouns(const TListRun& run, TEvidenceTable& evidence, TNameSet& names) {
  names.clear();
  if (run.lists.detectnames) {
    TWordNode node;
    TNodeKey key;
    for (std::int32_t n = 1, nodes = run.store.nodecount(); n <= nodes; ++n) {
      const std::uint8_t seen = evidence.at(n);
      if (!ispropernoun(seen)) continue;
      std::string_view word;
      std::int32_t listnum;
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
  // Done even when detectnames is off, so the evidence never outlasts this call.
  evidence.clear();
}

}  // namespace kestrom
