// Family tree insertion and type tree lookups.
#include "kestrom/core/store/family_tree.h"

#include "kestrom/core/run/progress.h"
#include "kestrom/core/store/avl_insert.h"

namespace kestrom {

void addtofamlist(TRunContext& rc, std::int32_t& root, const TWordNode& node, bool& grew) {
  rc.store.requiretrees("addtofamlist");
  avlinsert(
      rc, root, node.word, grew, "addtofamlist", [&](TWordNode& p) { p = node; },
      [&](TWordNode&, std::int32_t) {
        writeprogress(rc.log, "Serious Error in Add to Fam List!", "ERROR", 1);
      });
}

namespace {

// The node of word under root, or -1; reads one node per level.
std::int32_t findtype(TRunContext& rc, std::int32_t root, std::string_view word, TWordNode& p,
                      const char* whereami) {
  rc.store.requiretrees(whereami);
  if (word.size() > TShortText::kMax) word = word.substr(0, TShortText::kMax);
  while (root != -1) {
    readnode(rc, root, p, "checklist");
    int order = compareword(p.word.view(), word);
    if (order == 0) return root;
    root = order > 0 ? p.left : p.right;
  }
  return -1;
}

}  // namespace

void checklist(TRunContext& rc, std::int32_t root, std::string_view word, bool& found,
               TWordNode& result) {
  TWordNode p;
  if (findtype(rc, root, word, p, "checklist") == -1) {
    found = false;
    result.nodenum = -1;
    return;
  }
  result = p;
  found = p.listnum != kNoList;
}

std::int32_t checkfreq(TRunContext& rc, std::int32_t root, std::string_view word) {
  TWordNode p;
  return findtype(rc, root, word, p, "checkfreq") == -1 ? 0 : p.typefreq;
}

std::int32_t checklistnum(TRunContext& rc, std::int32_t root, std::string_view word) {
  TWordNode p;
  return findtype(rc, root, word, p, "checklistnum") == -1 ? 0 : p.listnum;
}

}  // namespace kestrom
