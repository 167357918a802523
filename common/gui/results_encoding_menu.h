// The "Results Encoding" choice both windows offer under Options, remembered from one start to
// the next in the user's settings.
#pragma once

#include <QString>

#include "common/encoding.h"

class QMenu;

namespace common {

// The organisation both programs keep their settings under; the application is "kestrom" or
// "words".
inline constexpr char kSettingsOrganisation[] = "kestrom";

// The choice application remembers; kAuto when it remembers none that it understands.
TResultsEncoding loadresultsencoding(const QString& application);
void saveresultsencoding(const QString& application, TResultsEncoding value);

// Adds the submenu to menu, ticks setting's entry, and on a choice sets setting and remembers
// it. setting must outlive the menu.
QMenu* addresultsencodingmenu(QMenu* menu, const QString& application, TResultsEncoding& setting);

}  // namespace common
