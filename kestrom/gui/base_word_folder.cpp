// The base word folder setting and the choice of the folder at start.
#include "kestrom/gui/base_word_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "common/filenames.h"
#include "common/gui/qtext.h"
#include "common/gui/results_encoding_menu.h"

namespace kestrom {

namespace {

constexpr char kApplication[] = "kestrom";
constexpr char kKey[] = "baseWordFolder";

}  // namespace

bool hasbaselist(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  std::string path = common::fromqtpath(folder);
  if (!path.ends_with('/')) path += '/';
  const std::optional<std::string> found = common::findnocase(path, "BASEWRD1.txt");
  return found && common::fileexists(path + *found);
}

QString installedexamplesfolder() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/kestrom/examples");
}

QString startbasewordfolder(const QString& remembered, const QString& startup,
                            const QString& examples) {
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  if (!hasbaselist(startup) && hasbaselist(examples)) return examples;
  return startup;
}

QString rememberedbasewordfolder() {
  return QSettings(common::kSettingsOrganisation, kApplication).value(kKey).toString();
}

void rememberbasewordfolder(const QString& folder) {
  QSettings(common::kSettingsOrganisation, kApplication).setValue(kKey, folder);
}

}  // namespace kestrom
