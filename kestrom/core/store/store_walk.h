// The walks over the rows of the list sections: through the trees in word order, or by node
// number once the store is sorted. The results file and every other writer of the rows share
// them; the store counts a walk's reads under its TAccess.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kestrom/core/store/node_store.h"
#include "kestrom/core/store/tree_context.h"

namespace kestrom {

// What a walk reads of a run beside the store.
struct TWalkRun {
  TNodeStore& store;
  const TTrees& trees;
  int depth;          // named by a store fault
  int files;          // input files read, whose counts make a row's range (see noderange)
  bool oneslot;       // every token counts in file slot 1: a type row is its node's key
  bool alphabetical;  // rows in word order through the trees, else in node order
};

// The sections a walk gives rows of, by list number: 1..32 and 34 for types, 100 x n for
// families.
struct TSectionSet {
  static constexpr int kFamilyLists = 100;

  std::array<bool, kNoList + 1> types{};
  std::array<bool, kMaxBaseLists + 1> families{};

  explicit TSectionSet(const std::vector<int>& lists) {
    for (int list : lists) {
      if (list >= kFamilyLists)
        families[static_cast<std::size_t>(list / kFamilyLists)] = true;
      else
        types[static_cast<std::size_t>(list)] = true;
    }
  }
  bool listed(std::int32_t listnum) const {
    if (listnum >= kFamilyLists) {
      const std::int32_t k = listnum / kFamilyLists;
      return listnum % kFamilyLists == 0 && k <= kMaxBaseLists &&
             families[static_cast<std::size_t>(k)];
    }
    return listnum >= 1 && listnum <= kNoList && types[static_cast<std::size_t>(listnum)];
  }
};

// Calls row(node, range) for each row of list section `list` (1..lists and 34 for types, 100 x n
// for families), in the run's order: alphabetical through the trees, or in node order once the
// store is sorted by frequency or range. Only the fields of a row are set in node: word, typefreq,
// famfreq, listnum and the counts of the file columns.
using TRowVisitor = std::function<void(const TWordNode& node, int range)>;
void walksection(const TWalkRun& run, int list, TAccess access, const TRowVisitor& row);
// The rows of several sections in one walk: row(listnum, node, range) for each, every section's
// rows in the run's order. In alphabetical order the type sections come first, then the family
// sections; in node order they come mixed.
using TSectionVisitor = std::function<void(int list, const TWordNode& node, int range)>;
void walksections(const TWalkRun& run, const std::vector<int>& lists, TAccess access,
                  const TSectionVisitor& row);
// The rows of list in one tree, in word order.
void walktree(const TWalkRun& run, std::int32_t root, int list, TAccess access,
              const TRowVisitor& row);
// The rows of list in node-number order.
void walknodes(const TWalkRun& run, int list, TAccess access, const TRowVisitor& row);
void walknodes(const TWalkRun& run, const std::vector<int>& lists, TAccess access,
               const TSectionVisitor& row);

}  // namespace kestrom
