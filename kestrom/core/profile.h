// The profile of a run: the figures of its results, computed once the lists are classified, the
// store sorted and the stop words set apart, and read-only from then on.
#pragma once

#include <array>
#include <cstdint>

#include "kestrom/core/run_context.h"

namespace kestrom {

struct TListProfile {
  std::int32_t tokens = 0;
  std::int32_t types = 0;
  std::int32_t families = 0;
  std::int32_t entries = 0;  // members and heads of the base list
  std::int32_t headwords = 0;
};

struct TProfile {
  int lists = 0;
  std::array<TListProfile, kMaxBaseLists + 1> perlist{};  // 1..lists
  std::int32_t othertokens = 0;
  std::int32_t othertypes = 0;
  std::int32_t totaltokens = 0;  // stop tokens excluded
  std::int64_t totaltypes = 0;
  std::int32_t totalfams = 0;
};

// The figures of the run in rc; rc is left as it is.
TProfile computeprofile(const TRunContext& rc);

}  // namespace kestrom
