// File > Open Recent and the folder of the texts.
#include "common/gui/recent_texts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "common/gui/elided_label.h"
#include "common/gui/results_encoding_menu.h"

namespace common {

namespace {

constexpr char kRecentKey[] = "recentTexts";
constexpr char kFolderKey[] = "textFolder";
constexpr int kEntryWidth = 420;  // the room of a path in the menu

}  // namespace

RecentTexts::RecentTexts(QMenu* menu, const QString& application,
                         std::function<void(const QString&)> open)
    : QObject(menu), menu_(menu), application_(application), open_(std::move(open)) {
  menu_->setToolTipsVisible(true);
  // Files come and go while the window is open: whether each is there is asked as the menu opens.
  connect(menu_, &QMenu::aboutToShow, this, &RecentTexts::fill);
  fill();
}

QStringList RecentTexts::paths() const {
  return QSettings(kSettingsOrganisation, application_).value(kRecentKey).toStringList();
}

QString RecentTexts::folder() const {
  const QString folder =
      QSettings(kSettingsOrganisation, application_).value(kFolderKey).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RecentTexts::add(const QStringList& added) {
  if (added.isEmpty()) return;
  QStringList kept;
  for (const QString& path : added) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!kept.contains(absolute)) kept << absolute;
  }
  for (const QString& path : paths())
    if (!kept.contains(path)) kept << path;
  QSettings settings(kSettingsOrganisation, application_);
  settings.setValue(kRecentKey, kept.mid(0, kKept));
  settings.setValue(kFolderKey, QFileInfo(added.last()).absolutePath());
  fill();
}

void RecentTexts::clear() {
  QSettings(kSettingsOrganisation, application_).setValue(kRecentKey, QStringList());
  fill();
}

void RecentTexts::fill() {
  menu_->clear();
  const QStringList texts = paths();
  int number = 0;
  for (const QString& path : texts) {
    // The path shortened in the middle, so that its start and the file name show; a text that is
    // no longer there stays in the list, greyed, until it is pushed out or the list is cleared.
    const bool there = QFileInfo(path).isFile();
    QString text = elidedpath(path, menu_->fontMetrics(), kEntryWidth);
    text.replace('&', "&&");
    QAction* entry = menu_->addAction(QString("&%1 %2").arg(++number).arg(text));
    entry->setToolTip(there ? path : path + " (no longer there)");
    entry->setEnabled(there);
    entry->setData(path);
    connect(entry, &QAction::triggered, this, [this, path] { open_(path); });
  }
  if (texts.isEmpty()) menu_->addAction("No recent files")->setEnabled(false);
  menu_->addSeparator();
  QAction* clearing = menu_->addAction("Clear Recent Files", this, &RecentTexts::clear);
  clearing->setEnabled(!texts.isEmpty());
}

}  // namespace common
