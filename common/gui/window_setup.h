// The set-up both main windows share: the small face their controls are placed for, their size
// and place on the screen, and the Help topic.
#pragma once

#include <QFont>
#include <QString>

class QMainWindow;
class QWidget;

namespace common {

// Gives client the small 8-point face the controls are placed for, sized in pixels so that
// the placing holds on any screen, and returns it for widgets outside client.
QFont setsmallfont(QWidget* client);

// Sizes window to a client area of the given size below its menu bar, and centres it on the
// available area of the primary screen.
void sizeandcentre(QMainWindow* window, int clientwidth, int clientheight);

// Opens html under title in a help window of parent's, found by the topic kHelpTopic, that goes
// when closed.
void showhelp(QWidget* parent, const QString& title, const QString& html);

}  // namespace common
