// The profile of a run.
#include "kestrom/core/profile.h"

namespace kestrom {

TProfile computeprofile(const TRunContext& rc) {
  TProfile profile;
  profile.lists = rc.settings.basefilecount;
  std::int64_t listedtokens = 0;
  std::int64_t listedtypes = 0;
  std::int64_t families = 0;
  for (int k = 1; k <= profile.lists; ++k) {
    TListProfile& list = profile.perlist[static_cast<std::size_t>(k)];
    list.tokens = rc.counts.listtokens[k];
    list.types = rc.counts.listtypes[k];
    list.families = rc.counts.listfams[k];
    list.entries = rc.counts.listmembers[k] + rc.counts.listheads[k];
    list.headwords = rc.counts.listheads[k];
    listedtokens += list.tokens;
    listedtypes += list.types;
    families += list.families;
  }
  // The 32-bit arithmetic of the counters is kept, so the figures match theirs to the byte.
  profile.othertokens = rc.counts.totaltokens - static_cast<std::int32_t>(listedtokens) -
                        rc.counts.listtokens[kStopList];
  profile.totaltokens = rc.counts.totaltokens - rc.counts.listtokens[kStopList];
  profile.othertypes = rc.counts.othertypes;
  profile.totaltypes = listedtypes + rc.counts.othertypes;
  profile.totalfams = static_cast<std::int32_t>(families);
  return profile;
}

}  // namespace kestrom
