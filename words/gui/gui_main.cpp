// words-gui: the words main window. `words` without arguments starts it; text files named on its
// command line (as the desktop's "Open with" names them) start in "Files to process".
#include <QApplication>
#include <cstdio>

#include "common/gui/text_input.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"
#include "words/gui/main_screen.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  common::setstagingprogram("words");
  common::installstophandlers();
  QApplication::setApplicationName("words");
  const common::WindowArguments arguments = common::windowarguments(
      QApplication::arguments(), "The words window; words FILE... counts on the command line.");
  if (arguments.exitcode >= 0) {
    std::fputs(arguments.message.toLocal8Bit().constData(),
               arguments.exitcode == 0 ? stdout : stderr);
    return arguments.exitcode;
  }
  words::TForm1 Form1;
  Form1.addtexts(arguments.texts);
  Form1.show();
  return QApplication::exec();
}
