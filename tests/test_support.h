// Helpers shared by the tests: a scratch directory that is also the current directory, file
// contents, a run context over a headless screen, and short ways into the core that only the
// tests take.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/scratch_dir.h"
#include "kestrom/core/context/headless_screen.h"
#include "kestrom/core/context/run_context.h"
#include "kestrom/core/scan/proper_nouns.h"

namespace testing_support {

// Makes a fresh directory, enters it, and leaves and removes it again.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  // The directory, ending in "/".
  const std::string& path() const { return dir_.path(); }

 private:
  common::TScratchDir dir_{"kestrom-test"};
  std::string previous_;
};

void writefile(const std::string& path, const std::string& bytes);
std::string readfile(const std::string& path);
bool exists(const std::string& path);
// A fixture file's path.
std::string fixture(const std::string& name);

// UTF-8 text as UTF-16 with a byte-order mark, made without the code under test, for fixtures.
std::string utf16(const std::string& utf8, bool bigendian);

// UTF-8 text in Latin-1, which Windows-1252 holds as it is; nothing when it holds a character
// beyond U+00FF.
std::optional<std::string> latin1(std::string_view utf8);
// An encoding a list may be in, and UTF-8 text in it (nothing when the encoding lacks some of
// it), made without the code under test.
struct ListForm {
  const char* name;
  std::function<std::optional<std::string>(const std::string&)> encode;
};
// Windows-1252, UTF-8 without and with a mark, UTF-16 LE and BE.
const std::vector<ListForm>& listforms();

// What a program run printed and its exit status.
struct Outcome {
  int status;  // -1 when a signal ended it
  std::string out;
  std::string err;
  int signal = 0;  // the signal that ended it; set by runlimited alone
};
// Runs binary with args (shell words) in the current directory, stdin not a terminal.
Outcome runprogram(const std::string& binary, const std::string& args);
// runprogram with input on the program's stdin.
Outcome runprogramwith(const std::string& binary, const std::string& args,
                       const std::string& input);
// The lines of a program's stdout that name a file written ("Wrote NAME").
std::vector<std::string> wrotelines(const std::string& out);
// text with every run of blanks and line ends made one blank, as help reads when its wrapping
// is left aside.
std::string joinedwords(const std::string& text);

// BASEWRD1.txt to BASEWRD3.txt in the current directory, a word of its own in each (THE, THEE,
// THEEE): a word in two lists would be an ERROR line on stderr.
void writeownwordlists();

// Starts binary with args (split at blanks) in the background, its output discarded; the process
// number, or -1 when it could not start.
pid_t startprogram(const std::string& binary, const std::string& args);

// runprogram under an address-space limit of kib KiB (RLIMIT_AS, set in the child before it
// execs binary), args split at blanks; status 127 when binary cannot be run.
Outcome runlimited(const std::string& binary, int kib, const std::string& args);
// count distinct words of the given number of letters from first on ("aaaa baaa ..."), ten to a
// CR LF line.
std::string distinctwords(int count, int letters, char first);

// Empty trees and an empty store as a run starts them, its overflow file in the current
// directory, without the run's other files; filefreq slot 1.
void emptystore(kestrom::TRunContext& rc);
// Counts word once more in the type tree, as the scanner does (depth 0, root by first letter).
void addtype(kestrom::TRunContext& rc, const std::string& word);
// Node n of the store, read as any caller would.
kestrom::TWordNode storednode(kestrom::TRunContext& rc, std::int32_t n);
// The type tree's node of word under roots (by checklist), nodenum -1 when there is none.
kestrom::TWordNode findnode(kestrom::TRunContext& rc, kestrom::TRoots& roots,
                            const std::string& word);
// The tree under n as word:balance(left,right); "." for an empty subtree.
std::string treeshape(kestrom::TRunContext& rc, std::int32_t n);

// A run context over a headless screen, with progdir set to the scratch directory.
struct Harness {
  ScratchDir dir;
  kestrom::HeadlessScreen screen;
  kestrom::TRunContext rc{screen};
  // The press the test runs, its lists in dir.
  kestrom::TPress press;
  Harness() {
    rc.settings.progdir = dir.path();
    press.lists.progdir = dir.path();
  }
  // press, its options those of the screen's check boxes now, as a window's boxes give them.
  const kestrom::TPress& boxed();
  // Runs press (boxed) through the driver; press.texts are then the texts its check kept.
  void run();
};

// The options of the check boxes of screen, as a window's press takes them.
kestrom::TOptions boxoptions(const kestrom::Screen& screen);
// press with the options of screen's check boxes now.
const kestrom::TPress& boxed(kestrom::TPress& press, const kestrom::Screen& screen);

}  // namespace testing_support

// Short ways into kestrom's core that only the tests take, under the core's own names.
namespace kestrom {

// Node access through a run's store; a fatal error names the run's depth.
inline void writenode(TRunContext& rc, std::int32_t n, const TWordNode& node) {
  rc.store.writenode(n, node);
}
inline void readnode(TRunContext& rc, std::int32_t n, TWordNode& node, const char* whereami) {
  rc.store.readnode(n, node, whereami, rc.control.depth);
}

// Stages and puts in place every base word file at once (TListUpdate, commitlists).
void updatebaselists(const TListRun& run, std::vector<std::string>& written);

// The evidence of one occurrence as the scan reads it: raw is the word as the text writes it,
// sentencestart whether it is the first word of a sentence.
inline std::uint8_t occurrenceevidence(std::string_view raw, bool sentencestart) {
  if (!raw.empty() && startslower(raw[0])) return kSeenLower;
  return capitalisedevidence(raw, sentencestart);
}

}  // namespace kestrom
