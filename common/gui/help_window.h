// The help window of both programs: a page the program carries, shown for a topic.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace common {

// The topic the programs open from their Help menu.
inline const QString kHelpTopic = QStringLiteral("TApplication_HelpJump");

class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  // Shows the page html under the window title.
  HelpWindow(const QString& title, const QString& html, QWidget* parent = nullptr);
  QString html() const;

 private:
  QTextBrowser* browser_;
};

}  // namespace common
