/*
 * Gives a test a folder of its own, makes files and encoded texts in it, runs programs as child
 * processes and reaches into the core's trees and node store. Most helpers work on the current
 * directory, which ScratchDir changes for the whole process. The runs that capture output share
 * the fixed names program.out and program.err there, so they must follow one another, not overlap.
 * For the trees, emptystore comes first, addtype then fills the type tree, and storednode,
 * findnode and treeshape read back what it holds.
 */
#include "test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/filenames.h"
#include "common/folder_commit.h"
#include "kestrom/core/lists/base_update.h"
#include "kestrom/core/press/run_driver.h"
#include "kestrom/core/store/family_tree.h"
#include "kestrom/core/store/node_store.h"
#include "kestrom/core/store/word_tree.h"

namespace testing_support {

// dir_ is made before this body runs, so the folder exists by now. The old directory is noted
// before it is left; should chdir fail, the exception still lets dir_ clean up, though ~ScratchDir
// does not run.
ScratchDir::ScratchDir() {
  previous_ = common::currentdir();
  if (::chdir(path().c_str()) != 0) throw std::runtime_error("chdir failed");
}

// Back where the test started, before dir_ removes the folder.
ScratchDir::~ScratchDir() {
  // Only reported, since an exception leaving a destructor would end the test program.
  if (::chdir(previous_.c_str()) != 0) std::perror("chdir");
}

// Replaces what the file held. The one check at the end also covers a file that could not be
// opened, as writing to such a stream fails too.
void writefile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// An empty file gives an empty string: copying no characters sets the fail state of s, which does
// not matter to str().
std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

kestrom::TOptions boxoptions(const kestrom::Screen& s) {
  using kestrom::TOption;
  kestrom::TOptions options;
  options.optbase1 = s.option(TOption::kBasewrd1On);
  options.optbase2 = s.option(TOption::kBasewrd2On);
  options.optbase3 = s.option(TOption::kBasewrd3On);
  // Has no check box of its own; it follows from the three above and must be worked out after
  // them.
  options.optanybase = options.optbase1 || options.optbase2 || options.optbase3;
  options.optothers = s.option(TOption::kListOthers);
  options.optwritenumbers = s.option(TOption::kWriteNumbers);
  options.optmarktexts = s.option(TOption::kMarkTexts);
  options.optoverwrite = s.option(TOption::kOverwriteMarkedTexts);
  options.optupdate = s.option(TOption::kUpdateBaseWords);
  options.optzerobase = s.option(TOption::kZeroBaseWords);
  options.optforms = s.option(TOption::kForms);
  options.optbatch = s.option(TOption::kBatchFiles);
  options.optstoplist = s.option(TOption::kUseStopList);
  options.optsortalpha = s.option(TOption::kSortByAlpha);
  options.optsortfreq = s.option(TOption::kSortByFreq);
  options.optsortrange = s.option(TOption::kSortByRange);
  return options;
}

// Replaces all the options of press, including those a test set by hand, and returns the same
// object so that it can stand directly in a call.
const kestrom::TPress& boxed(kestrom::TPress& press, const kestrom::Screen& screen) {
  press.options = boxoptions(screen);
  return press;
}

// The qualified name is needed: plain boxed would find this member, which takes no arguments, and
// not the free function.
const kestrom::TPress& Harness::boxed() { return testing_support::boxed(press, screen); }

// press.texts is replaced once the driver returns, so a second run starts from the texts the first
// one kept unless the test sets them anew.
void Harness::run() { press.texts = kestrom::Process_filesClick(rc, boxed()); }

std::string fixture(const std::string& name) { return std::string(KESTROM_FIXTURES) + "/" + name; }

// Expects well-formed UTF-8: continuation bytes are taken without a check, and a sequence cut off
// at the end would be read past it.
std::string utf16(const std::string& utf8, bool bigendian) {
  std::string out = bigendian ? "\xFE\xFF" : "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t code = b;
    std::size_t n = 1;
    // The lead byte gives the length, tested from the longest down, and each following byte adds
    // six bits. E2 82 AC becomes 2000 + 80 + 2C = 20AC (hex).
    if (b >= 0xF0) {
      code = ((b & 0x07) << 18) | ((utf8[i + 1] & 0x3F) << 12) | ((utf8[i + 2] & 0x3F) << 6) |
             (utf8[i + 3] & 0x3F);
      n = 4;
    } else if (b >= 0xE0) {
      code = ((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      n = 3;
    } else if (b >= 0x80) {
      code = ((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      n = 2;
    }
    i += n;
    auto unit = [&out, bigendian](std::uint32_t u) {
      const char high = static_cast<char>(u >> 8);
      const char low = static_cast<char>(u & 0xFF);
      out += bigendian ? high : low;
      out += bigendian ? low : high;
    };
    // Beyond 16 bits a character takes two units, ten bits in each: U+1F600 less 10000 is F600,
    // which gives D83D and DE00 (hex).
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

std::optional<std::string> latin1(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < utf8.size()) {
      // C2 and C3 lead exactly the characters U+0080 to U+00FF. C3 A9 gives C0 | 29 = E9 (hex);
      // the ++i steps over the second byte.
      out += static_cast<char>(((b & 0x03) << 6) | (utf8[++i] & 0x3F));
    } else {
      // One character that does not fit gives up the whole text, so a caller never gets a part of
      // it.
      return std::nullopt;
    }
  }
  return out;
}

// Built at the first call and kept to the end of the program, so the reference stays valid. Only
// the Windows-1252 entry can return nothing; a test going through the forms has to allow for that.
const std::vector<ListForm>& listforms() {
  static const std::vector<ListForm> forms = {
      {"Windows-1252", [](const std::string& utf8) { return latin1(utf8); }},
      {"UTF-8", [](const std::string& utf8) { return std::optional<std::string>(utf8); }},
      {"UTF-8 with mark",
       [](const std::string& utf8) { return std::optional<std::string>("\xEF\xBB\xBF" + utf8); }},
      {"UTF-16 LE",
       [](const std::string& utf8) { return std::optional<std::string>(utf16(utf8, false)); }},
      {"UTF-16 BE",
       [](const std::string& utf8) { return std::optional<std::string>(utf16(utf8, true)); }},
  };
  return forms;
}

// rfind from position 0 can match at the start of the line only, so "Wrote " further along does
// not count.
std::vector<std::string> wrotelines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Wrote ", 0) == 0) lines.push_back(line);
  return lines;
}

std::string joinedwords(const std::string& text) {
  std::istringstream words(text);
  std::string joined;
  for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// args reach the shell as they are, so quotes and wildcards in them work; binary stands in single
// quotes and may hold blanks but no single quote.
Outcome runprogram(const std::string& binary, const std::string& args) {
  const std::string command = "'" + binary + "' " + args + " </dev/null >program.out 2>program.err";
  const int raw = std::system(command.c_str());
  // raw is a wait status, not the exit code: on Linux exit 3 arrives as 768, which WEXITSTATUS
  // turns back into 3. Both files are read here, before they are removed.
  Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readfile("program.out"),
            readfile("program.err")};
  std::remove("program.out");
  std::remove("program.err");
  return o;
}

Outcome runprogramwith(const std::string& binary, const std::string& args,
                       const std::string& input) {
  // Input goes through a file, so it may hold quotes, line ends or other bytes that a shell
  // command would not carry unchanged.
  writefile("program.in", input);
  const std::string command =
      "'" + binary + "' " + args + " <program.in >program.out 2>program.err";
  const int raw = std::system(command.c_str());
  Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readfile("program.out"),
            readfile("program.err")};
  for (const char* name : {"program.in", "program.out", "program.err"}) std::remove(name);
  return o;
}

void writeownwordlists() {
  for (int k = 1; k <= 3; ++k)
    writefile("BASEWRD" + std::to_string(k) + ".txt", "the" + std::string(k - 1, 'e') + "\r\n");
}

// No shell is involved: quotes in args stay part of the words, and an argument cannot hold a
// blank. The caller has to wait for the process returned.
pid_t startprogram(const std::string& binary, const std::string& args) {
  std::vector<std::string> words{binary};
  std::istringstream split(args);
  for (std::string word; split >> word;) words.push_back(word);
  std::vector<char*> argv;
  // The pointers lead into the strings of words, so words must not change from here until the
  // program is started.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number, not -1, and 0 for success.
  return failed == 0 ? pid : -1;
}

Outcome runlimited(const std::string& binary, int kib, const std::string& args) {
  std::vector<std::string> words{binary};
  std::istringstream split(args);
  for (std::string word; split >> word;) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Soft and hard limit are the same, so the program cannot raise its own. The cast comes before
  // the multiplication because 4194304 KiB (4 GiB) times 1024 would overflow an int.
  const rlimit limit{static_cast<rlim_t>(kib) * 1024, static_cast<rlim_t>(kib) * 1024};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open("program.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open("program.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The limit is set last, in the child alone, and lasts through exec, so the test itself keeps
    // its memory. Status 126 means that this preparation failed, 127 that binary could not be run.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
      ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int raw = 0;
  if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) throw std::runtime_error("cannot run " + binary);
  Outcome o{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readfile("program.out"),
            readfile("program.err")};
  // Tells a program that was killed from one that exited: after an abort, status is -1 and signal
  // is 6 on Linux.
  o.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
  std::remove("program.out");
  std::remove("program.err");
  return o;
}

std::string distinctwords(int count, int letters, char first) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    // Writes n in base 26, lowest digit first: with four letters from 'a', n = 27 gives "bbaa".
    // The words are distinct only while count is at most 26 to the power of letters.
    for (int k = 0, v = n; k < letters; ++k, v /= 26) text += static_cast<char>(first + v % 26);
    text += n % 10 == 9 ? "\r\n" : " ";
  }
  return text;
}

// The roots lead to nodes of the store, so both are emptied together; a root left over would point
// to a node that is gone.
void emptystore(kestrom::TRunContext& rc) {
  rc.trees.typeroots.clear();
  rc.trees.famroots.clear();
  rc.store.reset(kestrom::kTreeFileName);
  rc.control.curslot = 1;
}

void addtype(kestrom::TRunContext& rc, const std::string& word) {
  rc.control.depth = 0;
  // The cast keeps the index from turning negative where char is signed: a word starting with the
  // byte C9 (hex) uses root 201.
  kestrom::addtowrdlist(kestrom::typerun(rc),
                        rc.trees.typeroots[static_cast<unsigned char>(word[0])],
                        kestrom::TShortText::of(word), rc.trees.typegrew);
}

kestrom::TWordNode storednode(kestrom::TRunContext& rc, std::int32_t n) {
  kestrom::TWordNode node;
  kestrom::readnode(rc, n, node, "test");
  return node;
}

kestrom::TWordNode findnode(kestrom::TRunContext& rc, kestrom::TRoots& roots,
                            const std::string& word) {
  kestrom::TWordNode node{};
  bool found = false;
  kestrom::checklist(kestrom::treerun(rc), roots[static_cast<unsigned char>(word[0])], word, found,
                     node);
  return node;
}

// Reads every node afresh from the store, so the shape shows what was written there. A leaf has no
// brackets: m over the leaves a and z is "m:0(a:0,z:0)", and "m" with only a left child ends in
// ",.)".
std::string treeshape(kestrom::TRunContext& rc, std::int32_t n) {
  if (n == -1) return ".";
  const kestrom::TWordNode node = storednode(rc, n);
  std::string shape = node.word.str() + ":" + std::to_string(node.balance);
  if (node.left != -1 || node.right != -1) {
    shape += '(';
    shape += treeshape(rc, node.left);
    shape += ',';
    shape += treeshape(rc, node.right);
    shape += ')';
  }
  return shape;
}

}  // namespace testing_support

namespace kestrom {

// The order matters: the new lists are staged, then accepted, and only then committed, all through
// the one press on the folder of the lists.
void updatebaselists(const TListRun& run, std::vector<std::string>& written) {
  common::TFolderCommit press(run.lists.progdir);
  TListUpdate update(run, press);
  update.stage();
  update.accept();
  commitlists(run.control, run.log, press, written);
}

}  // namespace kestrom
