// Type tree insertion.
#include "kestrom/core/word_tree.h"

#include "kestrom/core/avl_insert.h"

namespace kestrom {

void addtowrdlist(TRunContext& rc, std::int32_t& root, const TShortText& word, bool& grew) {
  avlinsert(
      rc, root, word, grew, "addtowrdlist",
      [&](TWordNode& p) {
        p = TWordNode{};
        p.word = word;
        p.typefreq = 1;
        p.listnum = kNoList;
        p.filefreq[rc.curslot] = 1;
        ++rc.othertypes;
        ++rc.newtypes;
      },
      [&](TWordNode& p, std::int32_t n) {
        ++p.typefreq;
        ++p.filefreq[rc.curslot];
        writenode(rc, n, p);
      });
}

}  // namespace kestrom
