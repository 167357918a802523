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

// The node of word under root, or -1; reads one node per level.
std::int32_t findtype(const TTreeRun& run, std::int32_t root, std::string_view word, TWordNode& p,
                      const char* whereami) {
  run.store.requiretrees(whereami);
  // A stored word has at most kMax characters, so a longer one could never compare equal; 35
  // characters are looked up by their first 30.
  if (word.size() > TShortText::kMax) word = word.substr(0, TShortText::kMax);
  while (root != -1) {
    run.store.readnode(root, p, "checklist", run.depth);
    int order = compareword(p.word.view(), word);
    if (order == 0) return root;
    root = order > 0 ? p.left : p.right;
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
