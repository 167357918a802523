// words-gui: the words main window. `words` without arguments starts it.
#include <QApplication>

#include "words/gui/main_screen.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("words");
  words::TForm1 Form1;
  Form1.show();
  return QApplication::exec();
}
