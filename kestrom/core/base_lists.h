// Base word files: where they are, and the repair of a file found under another extension.
#pragma once

#include <optional>
#include <string>

#include "kestrom/core/run_context.h"

namespace kestrom {

// "BASEWRD" + n.
std::string basewrdname(int n);
// The path of base word file n as it is on disk (progdir + "BASEWRD" + n + ".txt", matched
// without regard to letter case), or nothing when it does not exist.
std::optional<std::string> findbasefile(const TRunContext& rc, int n);

// Looks in directory for name + "." + any extension and offers to rename the first one found
// to name + ".txt". Returns true when the file is still missing.
bool fixbasename(TRunContext& rc, const std::string& directory, const std::string& name);

}  // namespace kestrom
