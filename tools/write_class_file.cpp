// Writes a program's default character class table as a class file, so that the shipped
// examples/kestrom.txt and examples/talvik.txt hold exactly the table used without one.
// Usage: write-class-file kestrom|words > FILE
#include <cstdio>
#include <string>
#include <string_view>

#include "common/charclasses.h"
#include "common/encoding.h"

namespace {

// Space and tab cannot be named (blanks before the character are skipped), nor the line ends;
// the other control characters are left out too, so that the file stays plain text to edit.
bool nameable(int code) {
  if (code <= ' ' || code == 127) return false;
  return code < 128 || code >= 160 ||
         common::unicodeof1252(static_cast<unsigned char>(code)) >= 160;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view program = argc == 2 ? argv[1] : "";
  if (program != "kestrom" && program != "words") {
    std::fputs("usage: write-class-file kestrom|words > FILE\n", stderr);
    return 2;
  }
  const auto which =
      program == "kestrom" ? common::TDefaultClasses::kProfiler : common::TDefaultClasses::kCounter;
  const common::TCharClasses table = common::defaultcharclasses(which);

  std::string out = program == "kestrom" ? "# Character classes of kestrom (kestrom.txt)\r\n"
                                         : "# Character classes of words (talvik.txt)\r\n";
  const char* header[] = {
      "# One line per character: the character, a blank, its class.",
      "#   0  separates words",
      "#   2  may start a word",
      "#   1  (or any other number) may only continue a word",
      "# This file replaces the whole default table: a character it does not name is a",
      "# separator. Space and tab cannot be named, and the control characters are left out",
      "# here, so all of them separate words.",
      "# Lines that start with # are comments; the # character itself is named after a blank.",
      "# The table below is the program's default, the one used when this file is absent.",
  };
  for (const char* line : header) {
    out += line;
    out += "\r\n";
  }
  if (program == "kestrom")
    out +=
        "# kestrom classes a letter by its upper-case form: the lower-case lines have no "
        "effect.\r\n";
  for (int code = 1; code < 256; ++code) {
    if (!nameable(code)) continue;
    if (code == '#') out += ' ';
    out += common::toutf8(std::string(1, static_cast<char>(code)));
    out += ' ' + std::to_string(table.cls[code]) + "\r\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
