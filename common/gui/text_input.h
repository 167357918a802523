// Texts that reach a window other than through File > Open: dropped on it, or named on the
// command line of the window program (as the desktop's "Open with" does).
#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

namespace common {

// The File > Open filter of the documents both programs read beside plain texts.
inline constexpr char kDocumentFilter[] =
    "Documents (*.docx *.odt *.epub *.html *.htm *.xhtml *.pdf)";

// The local files among the URLs of a drag, in their order; folders and other URLs are left out.
QStringList droppedfiles(const QMimeData* data);

// What the arguments of a window program ask for: the texts to open, as absolute paths; or, for
// -h/--help or a wrong option, a text to print and the code to exit with (exitcode >= 0).
struct WindowArguments {
  QStringList texts;
  QString message;
  int exitcode = -1;
};
WindowArguments windowarguments(const QStringList& arguments, const QString& description);

}  // namespace common
