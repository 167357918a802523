// kestrom-gui: the kestrom main window. `kestrom` without arguments starts it; text files named
// on its command line (as the desktop's "Open with" names them) start in "Files to process".
#include <QApplication>
#include <cstdio>

#include "common/gui/text_input.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"
#include "kestrom/gui/main_screen.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  common::setstagingprogram("kestrom");
  common::installstophandlers();
  QApplication::setApplicationName("kestrom");
  const common::WindowArguments arguments =
      common::windowarguments(QApplication::arguments(),
                              "The kestrom window; kestrom FILE... profiles on the command line.");
  if (arguments.exitcode >= 0) {
    std::fputs(arguments.message.toLocal8Bit().constData(),
               arguments.exitcode == 0 ? stdout : stderr);
    return arguments.exitcode;
  }
  kestrom::Tmain_screen main_screen;
  main_screen.addtexts(arguments.texts);
  main_screen.show();
  return QApplication::exec();
}
