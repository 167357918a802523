// File digests from the ones the page noted.
#include "web/src/file_digest_web.h"

#include <map>

#include "common/file_digest.h"
#include "common/filenames.h"

namespace web {

namespace {

std::map<std::string, std::string>& digests() {
  static std::map<std::string, std::string> noted;
  return noted;
}

}  // namespace

void notedigest(const std::string& path, const std::string& hex) { digests()[path] = hex; }

void forgetdigests() { digests().clear(); }

}  // namespace web

namespace common {

std::string sha256file(const std::string& path) {
  const auto& noted = web::digests();
  const auto it = noted.find(path);
  return it == noted.end() ? "" : it->second;
}

}  // namespace common
