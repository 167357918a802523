// The base word folder setting and the choice of the folder at start.
#include "kestrom/gui/base_word_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <set>

#include "common/encoding.h"
#include "common/filenames.h"
#include "common/gui/qtext.h"
#include "common/gui/results_encoding_menu.h"
#include "kestrom/core/lists/list_sets.h"

namespace kestrom {

namespace {

// Each key is shared by a function that stores it and one that reads it back, so changing a name
// here leaves the values already stored unread.
constexpr char kApplication[] = "kestrom";
constexpr char kKey[] = "baseWordFolder";
constexpr char kListSetKey[] = "listSet";

}  // namespace

bool hasbaselist(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  std::string path = common::fromqtpath(folder);
  // The name found is appended directly to path, so the separator must be there; the root folder
  // "/" already ends with one.
  if (!path.ends_with('/')) path += '/';
  const std::optional<std::string> found = common::findnocase(path, "BASEWRD1.txt");
  return found && common::fileexists(path + *found);
}

QString installedexamplesfolder() {
  // cleanPath folds the ".." away as text: /usr/bin gives /usr/share/kestrom/examples.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/kestrom/examples");
}

QString startbasewordfolder(const QString& remembered, const QString& startup,
                            const QString& examples) {
  // A remembered folder wins even when it holds no BASEWRD1.txt; only its existence is checked.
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

QString startlistset(const std::optional<QString>& rememberedset, const QString& rememberedfolder,
                     const QString& startup) {
  // An empty name counts as remembered too: it stands for a chosen folder and keeps the default
  // set from coming back.
  if (rememberedset) return *rememberedset;
  if (!rememberedfolder.isEmpty() && QFileInfo(rememberedfolder).isDir()) return {};
  return hasbaselist(startup) ? QString() : QString(kDefaultListSet);
}

std::optional<QString> rememberedlistset() {
  const QSettings settings(common::kSettingsOrganisation, kApplication);
  // value() alone would give an empty string both for a key never written and for a stored empty
  // name, which startlistset treats differently.
  if (!settings.contains(kListSetKey)) return std::nullopt;
  return settings.value(kListSetKey).toString();
}

void rememberlistset(const QString& name) {
  QSettings(common::kSettingsOrganisation, kApplication).setValue(kListSetKey, name);
}

std::vector<TListSetEntry> listsetentries() {
  std::vector<TListSetEntry> entries;
  std::set<QString> seen;
  for (const std::string& installed : listsetfolders()) {
    const QDir dir(common::pathtoqt(installed));
    for (const QString& key : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
      const std::string folder = installed + common::fromqtpath(key) + "/";
      // A key enters seen only once its manifest exists, so a folder without one does not hide a
      // set of the same name in a later folder; a set with an unreadable manifest does.
      if (seen.contains(key) || !common::fileexists(folder + kManifestName)) continue;
      seen.insert(key);
      // Starts as unreadable; label and readable change only after readlistset has returned, so a
      // TListSetError leaves this fallback in place.
      TListSetEntry entry{
          key, QDir::cleanPath(common::pathtoqt(folder)),
          common::toqt(common::shownname(common::fromqtpath(key))) + " (cannot be read)", false};
      try {
        const TListSet set = readlistset(folder);
        entry.label =
            common::toqt(common::showntext(set.title) + " (" + common::showntext(set.name) + ")");
        entry.readable = true;
      } catch (const TListSetError&) {
        // Offered all the same: choosing it says what is wrong.
      }
      entries.push_back(entry);
    }
  }
  // entryList sorts within one installed folder only; the merged entries need a sort of their own.
  std::sort(entries.begin(), entries.end(),
            [](const TListSetEntry& a, const TListSetEntry& b) { return a.key < b.key; });
  return entries;
}

}  // namespace kestrom
