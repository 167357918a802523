// The SHA-256 digest of a file, as the reports name the lists they read: GNU Nettle in the
// programs; in the web page, the digest the page took with the browser's own crypto when it put
// the file in place.
#pragma once

#include <string>

namespace common {

// The digest of the file at path in lower-case hex; "" when it cannot be read.
std::string sha256file(const std::string& path);

}  // namespace common
