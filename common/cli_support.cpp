// Terminal question and window start for the command lines.
#include "common/cli_support.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string_view>

#include "common/encoding.h"
#include "common/filenames.h"

namespace common {

namespace {

// Passes Windows-1252 text on to another buffer as UTF-8.
class Utf8Buffer : public std::streambuf {
 public:
  explicit Utf8Buffer(std::streambuf* to) : to_(to) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    encoded_.clear();
    encodetext(std::string_view(text, static_cast<std::size_t>(count)), TEncoding::kUtf8, encoded_);
    const auto size = static_cast<std::streamsize>(encoded_.size());
    return to_->sputn(encoded_.data(), size) == size ? count : 0;
  }
  int sync() override { return to_->pubsync(); }

 private:
  std::streambuf* to_;
  std::string encoded_;
};

bool terminalwantsutf8() {
  const char* previous = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return true;
  const std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, restore.c_str());
  // The C locale says ASCII, which today's terminals take as UTF-8.
  return codeset == "UTF-8" || codeset == "utf8" || codeset == "ANSI_X3.4-1968";
}

}  // namespace

void addencodingoption(CLI::App& app, std::string& value, const std::string& unicodesource) {
  app.add_option("--encoding", value,
                 "the results file's encoding: auto (UTF-8 when " + unicodesource +
                     " is UTF-8 or UTF-16, else Windows-1252), utf-8 or windows-1252")
      ->check(
          [](const std::string& text) {
            TResultsEncoding parsed;
            return parseresultsencoding(text, parsed)
                       ? std::string()
                       : std::string("must be auto, utf-8 or windows-1252");
          },
          "auto|utf-8|windows-1252")
      ->capture_default_str();
}

void setupterminaltext() {
  if (!terminalwantsutf8()) return;
  // Never freed: the streams are flushed at exit, after every static object is gone.
  std::cout.rdbuf(new Utf8Buffer(std::cout.rdbuf()));
  std::cerr.rdbuf(new Utf8Buffer(std::cerr.rdbuf()));
}

bool askonterminal(bool with_cancel) {
  if (!::isatty(STDIN_FILENO)) return false;
  std::cerr << (with_cancel ? "OK or Cancel? [o/c] " : "OK? [o] ") << std::flush;
  std::string reply;
  if (!std::getline(std::cin, reply)) return false;
  return !reply.empty() &&
         (reply[0] == 'o' || reply[0] == 'O' || reply[0] == 'y' || reply[0] == 'Y');
}

namespace {

bool setinenvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Whether Qt has somewhere to show a window: an X or Wayland display, or a platform plugin chosen
// that needs neither (offscreen, vnc, ...).
bool windowcanshow() {
  if (setinenvironment("DISPLAY") || setinenvironment("WAYLAND_DISPLAY")) return true;
  if (!setinenvironment("QT_QPA_PLATFORM")) return false;
  const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
  return platform.substr(0, 3) != "xcb" && platform.substr(0, 7) != "wayland";
}

}  // namespace

void execwindow(const std::string& window, char** argv) {
  if (!windowcanshow()) {
    const std::string program = argv[0] != nullptr ? argv[0] : "";
    std::cerr << program.substr(folderpart(program).size())
              << ": no display for the window (DISPLAY and WAYLAND_DISPLAY are unset); give it "
                 "files to run on the command line\n\n";
    return;
  }
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  const std::string path = folderpart(std::string(self, static_cast<std::size_t>(length))) + window;
  if (fileexists(path)) ::execv(path.c_str(), argv);
}

}  // namespace common
