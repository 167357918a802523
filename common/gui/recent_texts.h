// The texts a window opened last: File > Open Recent, and the folder the file dialogs for texts
// and results start in. Both are remembered from one start to the next in the user's settings.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace common {

class RecentTexts : public QObject {
  Q_OBJECT
 public:
  static constexpr int kKept = 8;

  // Fills menu (File > Open Recent) now and whenever it opens; open is called with the path of
  // the entry chosen. The texts are application's in the settings.
  RecentTexts(QMenu* menu, const QString& application, std::function<void(const QString&)> open);

  // Puts paths at the head of the list, in their order, taking them out further down; the list
  // keeps the kKept newest. The folder of the last of them becomes the folder of the texts.
  void add(const QStringList& paths);
  // Empties the list; the folder of the texts stays.
  void clear();

  // The texts, newest first.
  QStringList paths() const;
  // The folder of the texts opened last while it exists; empty when there is none.
  QString folder() const;

  QMenu* menu() const { return menu_; }

 private:
  void fill();

  QMenu* menu_;
  QString application_;
  std::function<void(const QString&)> open_;
};

}  // namespace common
