// Type tree insertion.
#include "kestrom/core/word_tree.h"

#include "kestrom/core/avl_insert.h"

namespace kestrom {

void addtowrdlist(TRunContext& rc, std::int32_t& root, const TShortText& word, bool& grew) {
  // Most tokens repeat a word already in the tree. The insertion then reads every node on the
  // path and writes each back unchanged, except the word's own node, which gains one count. Do
  // that change in place and count the same reads and writes.
  std::int32_t memory = 0;
  std::int32_t disk = 0;
  TNodeKey key;
  for (std::int32_t n = root; n != -1;) {
    if (n > 0 && n <= rc.memlimit && n / kBlockNodes <= rc.highblock &&
        rc.nodeblocks[static_cast<std::size_t>(n / kBlockNodes)]) {
      const TWordNode& p =
          rc.nodeblocks[static_cast<std::size_t>(n / kBlockNodes)][n % kBlockNodes];
      key = TNodeKey{p.word.view(), p.left, p.right, p.listnum};
      ++memory;
    } else if (peekkey(rc, n, key)) {
      ++(n > rc.memlimit ? disk : memory);
    } else {
      break;  // a broken link: the insertion below reports it
    }
    const int order = compareword(key.word, word.view());
    if (order == 0) {
      countinplace(rc, n, rc.curslot);
      rc.cachereads += memory;
      rc.cachewrites += memory;
      rc.diskreads += disk;
      rc.diskwrites += disk;
      rc.depth += memory + disk;
      grew = false;
      return;
    }
    n = order > 0 ? key.left : key.right;
  }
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
