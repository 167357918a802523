// The lines an extraction gives its sink: text gathered a piece at a time, ended where the
// document's structure ends a line, and counted against the text limit. A line that grows past a
// megabyte is handed out at its last blank, so that one paragraph of any length costs no more.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/documents/document.h"

namespace common {

// A size as the messages give it: "2 GiB", "512 MiB", "1000 bytes".
std::string sizephrase(std::uint64_t bytes);

class TDocumentLines {
 public:
  TDocumentLines(TTextSink& sink, const TDocumentLimits& limits) : sink_(sink), limits_(limits) {}

  // Text as written: every character kept.
  void literal(std::string_view text);
  // Text whose white space runs count as one blank, none at the start of a line (HTML, ODF).
  void collapsed(std::string_view text);
  // Ends the line if it holds anything: a paragraph's or a block's end.
  void endblock();
  // Ends the line even when empty: a line break.
  void endline();
  // How many lines have been handed out.
  std::uint64_t handed() const { return handed_; }

 private:
  void put(std::string_view text);

  TTextSink& sink_;
  const TDocumentLimits& limits_;
  std::string line_;
  bool blank_ = false;  // a collapsed blank waits for the next character
  std::uint64_t given_ = 0;
  std::uint64_t handed_ = 0;
};

}  // namespace common
