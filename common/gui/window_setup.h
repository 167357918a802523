// The set-up both main windows share: their starting and smallest size, their place on the
// screen, a memo that follows its new lines, and the Help topic.
#pragma once

#include <QString>

class QMainWindow;
class QPlainTextEdit;
class QWidget;

namespace common {

// Gives window a client area of at least the given size below its menu bar (more when its
// layout needs more in the system font) as its starting and smallest size, and centres it on the
// available area of the primary screen.
void sizeandcentre(QMainWindow* window, int clientwidth, int clientheight);

// Adds a line to memo. The memo scrolls to it when it showed its last line, and stays where it
// was when the user had scrolled up.
void appendfollowing(QPlainTextEdit* memo, const QString& line);

// Opens html under title in a help window of parent's, found by the topic kHelpTopic, that goes
// when closed.
void showhelp(QWidget* parent, const QString& title, const QString& html);

}  // namespace common
