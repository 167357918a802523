// Type tree insertion.
#include "kestrom/core/word_tree.h"

#include "kestrom/core/avl_insert.h"

namespace kestrom {

namespace {

// peeknode with the memory blocks looked at directly.
inline const TWordNode* findnode(TRunContext& rc, std::int32_t n) {
  if (n >= 0 && n <= rc.memlimit) {
    const TWordNode* block = rc.nodeblocks[static_cast<std::size_t>(n / kBlockNodes)].get();
    if (n / kBlockNodes <= rc.highblock && block != nullptr) return block + n % kBlockNodes;
    return nullptr;
  }
  return peeknode(rc, n);
}

}  // namespace

void addtowrdlist(TRunContext& rc, std::int32_t& root, const TShortText& word, bool& grew) {
  // Most tokens repeat a word already in the tree. The insertion then reads every node on the
  // path and writes each back unchanged, except the word's own node, which gains one count. Do
  // that change in place and count the same reads and writes.
  std::int32_t memory = 0;
  std::int32_t disk = 0;
  for (std::int32_t n = root; n != -1;) {
    const TWordNode* p = findnode(rc, n);
    if (p == nullptr) break;  // a broken link: the insertion below reports it
    ++(n > rc.memlimit ? disk : memory);
    const int order = compareword(p->word, word);
    if (order == 0) {
      TWordNode* found = pokenode(rc, n);
      ++found->typefreq;
      ++found->filefreq[rc.curslot];
      rc.cachereads += memory;
      rc.cachewrites += memory;
      rc.diskreads += disk;
      rc.diskwrites += disk;
      rc.depth += memory + disk;
      grew = false;
      return;
    }
    n = order > 0 ? p->left : p->right;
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
