// kestrom-gui: the kestrom main window. `kestrom` without arguments starts it; text files named
// on its command line (as the desktop's "Open with" names them) start in "Files to process".
#include <QApplication>
#include <cstdio>
#include <new>

#include "common/gui/text_input.h"
#include "common/out_of_memory.h"
#include "common/staged_file.h"
#include "common/stop_signals.h"
#include "kestrom/gui/main_screen.h"

KESTROM_OUT_OF_MEMORY_EXIT("kestrom");

// The room the window's start takes beyond what the program has when main begins, with a margin:
// Qt and the libraries under it (fontconfig, FreeType) abort or crash when they run out of
// memory while it starts, so a start without that room is not tried.
constexpr std::size_t kWindowStartRoom = std::size_t{32} << 20;

int main(int argc, char** argv) try {
  if (!common::addressroom(kWindowStartRoom)) return common::outofmemory();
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
} catch (const std::bad_alloc&) {
  return common::outofmemory();
}
