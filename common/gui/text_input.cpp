// Dropped texts and the texts named to a window program.
#include "common/gui/text_input.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace common {

// Both functions turn what a desktop hands over into cleaned absolute paths, in the order given. A
// drop is checked against the disk, so folders and missing files drop out; names from the command
// line pass unchecked, so a missing file still reaches the caller.
QStringList droppedfiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo file(url.toLocalFile());
    if (file.isFile()) files << QDir::cleanPath(file.absoluteFilePath());
  }
  return files;
}

WindowArguments windowarguments(const QStringList& arguments, const QString& description) {
  QCommandLineParser parser;
  parser.setApplicationDescription(description);
  const QCommandLineOption help = parser.addHelpOption();
  parser.addPositionalArgument("FILE", "texts to put in \"Files to process\"", "[FILE...]");
  WindowArguments result;
  // parse() only reports a wrong option, where process() would print and end the program itself.
  if (!parser.parse(arguments)) {
    result.message = parser.errorText() + "\n\n" + parser.helpText();
    result.exitcode = 2;
    return result;
  }
  if (parser.isSet(help)) {
    result.message = parser.helpText();
    result.exitcode = 0;
    return result;
  }
  for (const QString& name : parser.positionalArguments()) {
    // "Open with" hands over file URLs when a desktop passes %U; %F gives paths.
    const QUrl url(name);
    // A plain path has no file scheme and is taken as it stands: "a.txt" in /home/u gives
    // /home/u/a.txt.
    const QString path = url.isLocalFile() ? url.toLocalFile() : name;
    result.texts << QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  }
  return result;
}

}  // namespace common
