// Family tree insertion and type tree lookups.
#include "kestrom/core/store/family_tree.h"

#include "kestrom/core/store/avl_insert.h"

namespace kestrom {

// A duplicate only flips the flag and its node stays as it is, though avlinsert still writes back
// the nodes above it, counted.
bool addtofamlist(const TTreeRun& run, std::int32_t& root, const TWordNode& node, bool& grew) {
  run.store.requiretrees("addtofamlist");
  bool inserted = true;
  // The new node starts as a whole copy, then avlinsert sets nodenum, balance and both children,
  // so what node holds in those is dropped.
  avlinsert(
      run, root, node.word, grew, "addtofamlist", [&](TWordNode& p) { p = node; },
      [&](TWordNode&, std::int32_t) { inserted = false; });
  return inserted;
}

namespace {

// The node of word under root into p, or -1; one counted read per level. The levels passed give
// their keys alone: a base list's every entry is looked up, and copying each node's counts cost
// more than the search.
std::int32_t findtype(const TTreeRun& run, std::int32_t root, std::string_view word, TWordNode& p,
                      const char* whereami) {
  run.store.requiretrees(whereami);
  if (word.size() > TShortText::kMax) word = word.substr(0, TShortText::kMax);
  const TShortText target = TShortText::of(word);
  const std::uint64_t prefix = wordprefix(target.view());
  TStorePath path;
  while (root != -1) {
    int order = 0;
    std::int32_t left = -1, right = -1;
    if (!run.store.descend(root, target, prefix, path, order, left, right)) {
      TNodeKey key;  // a number that names no stored node: the store's fatal error
      run.store.readkey(root, key, TAccess::kCounted, "checklist", run.depth);
    }
    run.store.passby(root, TAccess::kCounted);
    if (order == 0) {
      run.store.fetchnode(root, p, "checklist", run.depth);
      return root;
    }
    root = order > 0 ? left : right;
  }
  return -1;
}

}  // namespace

void checklist(const TTreeRun& run, std::int32_t root, std::string_view word, bool& found,
               TWordNode& result) {
  TWordNode p;
  if (findtype(run, root, word, p, "checklist") == -1) {
    found = false;
    result.nodenum = -1;
    return;
  }
  // An unclaimed word also gives found false, but with its node in result; nodenum -1 alone means
  // absent.
  result = p;
  found = p.listnum != kNoList;
}

std::int32_t checkfreq(const TTreeRun& run, std::int32_t root, std::string_view word) {
  TWordNode p;
  return findtype(run, root, word, p, "checkfreq") == -1 ? 0 : p.typefreq;
}

std::int32_t checklistnum(const TTreeRun& run, std::int32_t root, std::string_view word) {
  TWordNode p;
  return findtype(run, root, word, p, "checklistnum") == -1 ? 0 : p.listnum;
}

}  // namespace kestrom
