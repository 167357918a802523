// The list-set manifest parser: whatever the text, no crash and bounded work; a manifest it
// accepts names plain files of the set's folder, the numbered lists in order, kinds it knows,
// and is editable only by the exact key; every text of it, as shown, and every message holds no
// control character.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "fuzz_support.h"
#include "kestrom/core/lists/base_lists.h"
#include "kestrom/core/lists/list_sets.h"

namespace {

// No byte a terminal could take as a control: C0, DEL, and the bytes Windows-1252 leaves
// undefined (the C1 controls' places).
bool showable(std::string_view shown) {
  for (const char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127 || byte == 129 || byte == 141 || byte == 143 || byte == 144 ||
        byte == 157)
      return false;
  }
  return true;
}

bool plainname(const std::string& file) {
  return !file.empty() && file != "." && file != ".." &&
         file.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kestrom::TListSet set;
  try {
    set = kestrom::parselistset("/nonexistent/fuzz-set/", text);
  } catch (const kestrom::TListSetError& e) {
    FUZZ_CHECK(showable(e.what()));
    return 0;
  }
  FUZZ_CHECK(set.folder == "/nonexistent/fuzz-set/");
  FUZZ_CHECK(!set.lists.empty());
  static const std::set<std::string> kinds = {"names", "marginal", "abbreviations", "other"};
  for (std::size_t n = 0; n < set.lists.size(); ++n) {
    FUZZ_CHECK(set.lists[n].file == kestrom::basewrdname(static_cast<int>(n) + 1) + ".txt");
  }
  for (const kestrom::TListSetFile& file : set.supplements) {
    FUZZ_CHECK(plainname(file.file));
    FUZZ_CHECK(kinds.contains(file.kind));
  }
  for (const auto* group : {&set.lists, &set.supplements})
    for (const kestrom::TListSetFile& file : *group) {
      FUZZ_CHECK(showable(common::shownname(file.file)));
      FUZZ_CHECK(showable(common::showntext(file.title)));
      FUZZ_CHECK(showable(common::showntext(file.kind)));
    }
  for (const std::string* field :
       {&set.name, &set.title, &set.description, &set.source, &set.licence, &set.attribution})
    FUZZ_CHECK(showable(common::showntext(*field)));
  // Only "editable": true makes a set editable.
  const nlohmann::json manifest = nlohmann::json::parse(text);
  const auto editable = manifest.find("editable");
  FUZZ_CHECK(set.editable ==
             (editable != manifest.end() && editable->is_boolean() && editable->get<bool>()));
  return 0;
}
