// The screen port both programs' cores talk to: the memo of progress lines, what each line
// tells, message boxes and questions, and how far a text has been read. Each program's screen
// adds its own controls (check boxes, the results name, a status text); the windows implement
// it over their widgets, the command lines and the tests over plain fields.
#pragma once

#include <cstdint>
#include <string>

namespace common {

// What a line of the memo tells: how the run goes, a line of input it passed over, or an error
// that stopped the run or left an output out.
enum class TMessageKind { kProgress, kWarning, kError };

// The buttons of a message box. A box with one OK or one Cancel button tells, and its answer is
// that button's. kOkCancel asks; so does kOkQuestion, with OK alone, where closing the box is the
// other answer.
enum class TButtons { kOk, kCancel, kOkCancel, kOkQuestion };

// Whether a box with these buttons asks, rather than tells.
constexpr bool asks(TButtons buttons) {
  return buttons == TButtons::kOkCancel || buttons == TButtons::kOkQuestion;
}

class Screen {
 public:
  virtual ~Screen() = default;

  // The memo: adds a line and returns its index; replaces the line at index; the line at index
  // ("" past the end); the number of lines; empties it.
  virtual int addprogressline(const std::string& text) = 0;
  virtual void replaceprogressline(int index, const std::string& text) = 0;
  virtual std::string progressline(int index) const = 0;
  virtual int progresslinecount() const = 0;
  virtual void clearprogress() = 0;
  // What the line just added to the memo tells, with its text after the tag. Nothing by default:
  // the memo line shows it.
  virtual void logged(TMessageKind /*kind*/, const std::string& /*text*/) {}

  // Adds line to the memo and says what it tells (told: its text after the tag); returns its
  // index.
  int addline(TMessageKind kind, const std::string& line, const std::string& told) {
    const int index = addprogressline(line);
    logged(kind, told);
    return index;
  }

  // A message box with the given buttons; true only when it is closed with OK.
  virtual bool confirm(const std::string& text, TButtons buttons) = 0;
  // A box with one OK button, whose answer does not matter.
  void inform(const std::string& text) { confirm(text, TButtons::kOk); }

  // How far the reading of the texts has come: bytes of text number text (0 for the first) read
  // so far. Called once a chunk of words is cut, so a window can show a progress bar.
  virtual void textread(int /*text*/, std::int64_t /*bytes*/) {}
};

}  // namespace common
