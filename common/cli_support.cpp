// Terminal question and window start for the command lines.
#include "common/cli_support.h"

#include <unistd.h>

#include <iostream>

#include "common/filenames.h"

namespace common {

bool askonterminal(bool with_cancel) {
  if (!::isatty(STDIN_FILENO)) return false;
  std::cerr << (with_cancel ? "OK or Cancel? [o/c] " : "OK? [o] ") << std::flush;
  std::string reply;
  if (!std::getline(std::cin, reply)) return false;
  return !reply.empty() &&
         (reply[0] == 'o' || reply[0] == 'O' || reply[0] == 'y' || reply[0] == 'Y');
}

void execwindow(const std::string& window, char** argv) {
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  const std::string path = folderpart(std::string(self, static_cast<std::size_t>(length))) + window;
  if (fileexists(path)) ::execv(path.c_str(), argv);
}

}  // namespace common
