// Terminal question and window start for the command lines.
#include "common/cli_support.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"

namespace common {

namespace {

// Passes Windows-1252 text on to another buffer as UTF-8.
class Utf8Buffer : public std::streambuf {
 public:
  // The target buffer is borrowed, not owned, and must outlive this one.
  explicit Utf8Buffer(std::streambuf* to) : to_(to) {}

 protected:
  // No put area is ever set, so single characters arrive here one by one. An end-of-file argument
  // means there is nothing to write, and not_eof reports that as success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  // Success is reported as count, the number of source bytes, because the encoded text can be
  // longer. A short write counts as nothing written, even if part of it went out. encoded_ is a
  // member so that its memory is reused between calls.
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
  // Copied, because the next setlocale call may overwrite the string that previous points to.
  const std::string restore = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_CTYPE, "") == nullptr) return true;
  // Also copied before the locale is put back, since nl_langinfo's result belongs to the locale in
  // force and may change with it.
  const std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, restore.c_str());
  // The C locale says ASCII, which today's terminals take as UTF-8.
  return codeset == "UTF-8" || codeset == "utf8" || codeset == "ANSI_X3.4-1968";
}

}  // namespace

std::size_t terminalcolumns() {
  winsize size{};
  // A terminal can report 0 columns when its size is unknown; that falls back to 80, as does
  // output that is not a terminal.
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 80;
}

namespace {

// The characters of UTF-8 text: its bytes but the continuation bytes.
std::size_t textcolumns(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

// Fills lines greedily, one paragraph per input line. The very first line gets no indent, because
// the caller has already placed the cursor there. Runs of blanks shrink to one, an empty paragraph
// stays as an empty line, and a word wider than width is kept whole on a line of its own. width
// does not include the indent.
std::string wraptext(const std::string& text, std::size_t width, std::size_t indent) {
  std::string out;
  std::istringstream paragraphs(text);
  bool first = true;
  for (std::string paragraph; std::getline(paragraphs, paragraph);) {
    if (!first) out += '\n';
    std::size_t used = 0;  // characters on the line so far, without its indent
    std::istringstream words(paragraph);
    for (std::string word; words >> word;) {
      const std::size_t size = textcolumns(word);
      // The 1 is the blank before the word: at width 10 with 4 used, a word of 5 still fits (4 + 1
      // + 5 = 10), and one of 6 starts a new line.
      if (used > 0 && used + 1 + size > width) {
        out += '\n';
        used = 0;
      }
      if (used == 0 && !(first && out.empty())) out.append(indent, ' ');
      if (used > 0) {
        out += ' ';
        ++used;
      }
      out += word;
      used += size;
    }
    first = false;
  }
  return out;
}

HelpFormatter::HelpFormatter(std::size_t columns) : columns_(columns) { column_width(26); }

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
  std::string help = CLI::Formatter::make_help(app, std::move(name), mode);
  const std::string footer = make_footer(app);
  // With --help-all the subcommands' details come before the footer, which is cut off again. The
  // ends_with test makes sure that nothing but the footer is removed.
  if (mode == CLI::AppFormatMode::All && !footer.empty() && help.ends_with(footer))
    help.erase(help.size() - footer.size());
  return help;
}

std::string HelpFormatter::entry(const std::string& name, const std::string& description) const {
  std::string out = "  " + name;
  if (description.empty()) return out + '\n';
  const std::size_t column = get_column_width();
  // The description needs at least 24 columns beside the names: with the name column at 26, that
  // means a terminal of 50 or more. A name of up to 23 characters, with its two leading blanks and
  // one after it, still fits in the column.
  if (columns_ >= column + 24) {
    // Beside the name, or under it when the name reaches the column.
    if (textcolumns(out) + 1 > column)
      out += '\n' + std::string(column, ' ');
    else
      out.append(column - textcolumns(out), ' ');
    return out + wraptext(description, columns_ - column, column) + '\n';
  }
  // A narrow terminal: under the name, less indented.
  const std::size_t indent = 6;
  // The text gets the columns left of the indent, but at least 20: a terminal of 40 gives 34, and
  // one of 26 or fewer gives 20.
  return out + '\n' + std::string(indent, ' ') +
         wraptext(description, columns_ > indent + 20 ? columns_ - indent : 20, indent) + '\n';
}

std::string HelpFormatter::make_option(const CLI::Option* opt, bool is_positional) const {
  return entry(make_option_name(opt, is_positional) + make_option_opts(opt), make_option_desc(opt));
}

std::string HelpFormatter::make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const {
  if (mode != CLI::AppFormatMode::All) return CLI::Formatter::make_subcommands(app, mode);
  std::string out;
  // The empty filter makes CLI11 return every subcommand; without an argument it would return only
  // those parsed. Nameless ones are skipped, as they have no heading to show.
  for (const CLI::App* sub : app->get_subcommands({}))
    if (!sub->get_name().empty()) out += make_expanded(sub);
  return out;
}

std::string HelpFormatter::make_subcommand(const CLI::App* sub) const {
  return entry(sub->get_display_name(true), sub->get_description());
}

// A subcommand in full, as --help-all shows it: a heading that names it, its description
// indented under it, and its options but help.
std::string HelpFormatter::make_expanded(const CLI::App* sub) const {
  std::string out = "\nSubcommand " + sub->get_name() + ":\n";
  if (!sub->get_description().empty())
    out += "  " + wraptext(sub->get_description(), columns_ > 32 ? columns_ - 2 : 30, 2) + "\n";
  const std::vector<const CLI::Option*> options = sub->get_options([sub](const CLI::Option* o) {
    // Positional arguments are left out as well, so only what is given by a flag is listed.
    return o->nonpositional() && o != sub->get_help_ptr() && o != sub->get_help_all_ptr();
  });
  if (!options.empty()) out += '\n';
  for (const CLI::Option* opt : options) out += make_option(opt, false);
  return out;
}

std::string HelpFormatter::make_description(const CLI::App* app) const {
  const std::string& text = app->get_description();
  return text.empty() ? std::string() : wraptext(text, columns_, 0) + '\n';
}

// make_help compares the end of the help with this same text, so both must be wrapped alike.
std::string HelpFormatter::make_footer(const CLI::App* app) const {
  const std::string& text = app->get_footer();
  return text.empty() ? std::string() : wraptext(text, columns_, 0) + '\n';
}

void setuphelp(CLI::App& app) {
  auto formatter = std::make_shared<HelpFormatter>(terminalcolumns());
  app.formatter(formatter);
  // Subcommands of subcommands too ("kestrom lists copy").
  std::vector<CLI::App*> subs = app.get_subcommands({});
  while (!subs.empty()) {
    CLI::App* sub = subs.back();
    subs.pop_back();
    sub->formatter(formatter);
    for (CLI::App* inner : sub->get_subcommands({})) subs.push_back(inner);
  }
  if (!app.get_subcommands({}).empty())
    app.set_help_all_flag("--help-all", "print this help and the options of every subcommand");
}

// Giving both flags is a parse error. The app keeps references to yes and no, so both must live
// until parsing is done; the returned options belong to the app.
std::pair<CLI::Option*, CLI::Option*> addanswerflags(CLI::App& app, bool& yes, bool& no,
                                                     const std::string& yeshelp,
                                                     const std::string& nohelp) {
  CLI::Option* yes_flag = app.add_flag("--yes", yes, yeshelp);
  CLI::Option* no_flag = app.add_flag("--no", no, nohelp);
  yes_flag->excludes(no_flag);
  return {yes_flag, no_flag};
}

// value should hold its default before this call, since capture_default_str copies it into the
// help at once.
void addencodingoption(CLI::App& app, std::string& value, const std::string& unicodesource) {
  app.add_option("--encoding", value,
                 "the results file's encoding: auto (UTF-8 when " + unicodesource +
                     " is UTF-8 or UTF-16, else Windows-1252), utf-8 or windows-1252")
      ->check(
          [](const std::string& text) {
            // Parsed only to see whether the text is valid; the result is dropped and value keeps
            // the text as typed.
            TResultsEncoding parsed;
            return parseresultsencoding(text, parsed)
                       ? std::string()
                       : std::string("must be auto, utf-8 or windows-1252");
          },
          "auto|utf-8|windows-1252")
      ->capture_default_str();
}

// Call it at most once: a second call would stack another buffer and encode the text twice.
void setupterminaltext() {
  if (!terminalwantsutf8()) return;
  // Never freed: the streams are flushed at exit, after every static object is gone.
  std::cout.rdbuf(new Utf8Buffer(std::cout.rdbuf()));
  std::cerr.rdbuf(new Utf8Buffer(std::cerr.rdbuf()));
}

void startcommandline(CLI::App& app, const std::string& version) {
  std::signal(SIGXFSZ, SIG_IGN);
  // A command stopped by Ctrl-C or kill removes what it has not put in place.
  setstagingprogram(app.get_name() == "words" ? "words" : "kestrom");
  installstophandlers();
  app.set_version_flag("--version", app.get_name() + " " + version);
}

std::optional<int> parsecommandline(CLI::App& app, const std::string& window, int argc,
                                    char** argv) {
  setuphelp(app);
  if (argc <= 1) {
    // The window is a program of its own beside this one, so that the command line never
    // loads the GUI libraries.
    execwindow(window, argv);
    std::cerr << app.help();
    return 2;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help, --help-all and --version end the parse this way too.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(e);
    // The help to point to is that of the subcommand the error is in.
    std::string command = app.get_name();
    for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
      at = at->get_subcommands().front();
      command += ' ' + at->get_name();
    }
    return usageerror(command, e.what());
  }
  setupterminaltext();
  return std::nullopt;
}

int usageerror(const std::string& command, const std::string& message) {
  const std::string program = command.substr(0, command.find(' '));
  std::cerr << program << ": " << message << "\nTry \"" << command
            << " --help\" for more information.\n";
  return 2;
}

bool askonterminal(bool with_cancel) {
  // With no terminal to ask, the answer is no, so a script does not hang waiting for a reply.
  if (!::isatty(STDIN_FILENO)) return false;
  // The question goes to standard error, which keeps it out of redirected output.
  std::cerr << (with_cancel ? "OK or Cancel? [o/c] " : "OK? [o] ") << std::flush;
  std::string reply;
  if (!std::getline(std::cin, reply)) return false;
  // Only the first character counts, so "ok" and "Yes" agree; an empty line or anything else
  // declines.
  return !reply.empty() &&
         (reply[0] == 'o' || reply[0] == 'O' || reply[0] == 'y' || reply[0] == 'Y');
}

namespace {

bool setinenvironment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to the empty string counts as unset.
  return value != nullptr && *value != '\0';
}

// Whether Qt has somewhere to show a window: an X or Wayland display, or a platform plugin chosen
// that needs neither (offscreen, vnc, ...).
bool windowcanshow() {
  if (setinenvironment("DISPLAY") || setinenvironment("WAYLAND_DISPLAY")) return true;
  if (!setinenvironment("QT_QPA_PLATFORM")) return false;
  const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
  // Compares prefixes, so variants such as "wayland-egl" are also seen as needing a display.
  return platform.substr(0, 3) != "xcb" && platform.substr(0, 7) != "wayland";
}

}  // namespace

// Does not return when the window starts, since it replaces this process. Any return means
// failure, and the caller carries on.
void execwindow(const std::string& window, char** argv) {
  if (!windowcanshow()) {
    const std::string program = argv[0] != nullptr ? argv[0] : "";
    std::cerr << program.substr(folderpart(program).size())
              << ": no display for the window (DISPLAY and WAYLAND_DISPLAY are unset); give it "
                 "files to run on the command line\n\n";
    return;
  }
  char self[4096];
  // The link names the running program itself, so the window is found beside it even when argv[0]
  // is a bare name from PATH. readlink adds no terminating zero, so the length has to delimit the
  // path.
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  const std::string path = folderpart(std::string(self, static_cast<std::size_t>(length))) + window;
  if (fileexists(path)) ::execv(path.c_str(), argv);
}

}  // namespace common
