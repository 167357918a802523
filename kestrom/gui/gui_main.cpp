// kestrom-gui: the kestrom main window. `kestrom` without arguments starts it.
#include <QApplication>

#include "kestrom/gui/main_screen.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("kestrom");
  kestrom::Tmain_screen main_screen;
  main_screen.show();
  return QApplication::exec();
}
