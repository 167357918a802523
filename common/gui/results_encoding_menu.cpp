// The Results Encoding submenu and its setting.
#include "common/gui/results_encoding_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <QSettings>

namespace common {

namespace {

// Stores the encoding choice in QSettings under its name and offers it as a submenu. Saving writes
// the name that loading parses back, with kAuto when parsing fails. The menu works on the caller's
// variable: it ticks the entry that matches at the time of building, and a choice changes the
// variable first and then the stored setting.
constexpr char kKey[] = "resultsEncoding";

}  // namespace

TResultsEncoding loadresultsencoding(const QString& application) {
  const QSettings settings(kSettingsOrganisation, application);
  TResultsEncoding value = TResultsEncoding::kAuto;
  if (!parseresultsencoding(settings.value(kKey).toString().toStdString(), value))
    value = TResultsEncoding::kAuto;
  return value;
}

void saveresultsencoding(const QString& application, TResultsEncoding value) {
  QSettings settings(kSettingsOrganisation, application);
  settings.setValue(kKey, QString(resultsencodingname(value)));
}

QMenu* addresultsencodingmenu(QMenu* menu, const QString& application, TResultsEncoding& setting) {
  struct Entry {
    const char* caption;
    TResultsEncoding value;
  };
  static constexpr Entry kEntries[] = {
      {"Automatic (UTF-8 when a text or list is)", TResultsEncoding::kAuto},
      {"UTF-8", TResultsEncoding::kUtf8},
      {"Windows-1252", TResultsEncoding::kWindows1252},
  };
  QMenu* submenu = menu->addMenu("Results Encoding");
  // An action group is exclusive by default, so ticking one entry unticks the others.
  auto* group = new QActionGroup(submenu);
  for (const Entry& entry : kEntries) {
    QAction* action = submenu->addAction(entry.caption);
    action->setCheckable(true);
    action->setChecked(entry.value == setting);
    group->addAction(action);
    const TResultsEncoding value = entry.value;
    // setting is captured by reference to reach the caller's variable; application and value are
    // copied, as both are out of scope when an entry is chosen.
    QObject::connect(action, &QAction::triggered, submenu, [&setting, application, value] {
      setting = value;
      saveresultsencoding(application, value);
    });
  }
  return submenu;
}

}  // namespace common
