// Starts the kestrom window.
#include "kestrom/gui/gui_main.h"

#include <QApplication>

#include "kestrom/gui/main_screen.h"

namespace kestrom {

int rungui(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kestrom");
  Tmain_screen main_screen;
  main_screen.show();
  return QApplication::exec();
}

}  // namespace kestrom
