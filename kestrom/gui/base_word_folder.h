// Where kestrom reads its base word files from: a list set or a folder, remembered from one start
// to the next. At the first start it is the start-up directory, or the default list set when that
// directory holds no base word files (a start from the desktop menu, in the home folder), or the
// installed example lists when no set is installed either.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace kestrom {

// Whether folder holds BASEWRD1.txt, without regard to letter case.
bool hasbaselist(const QString& folder);

// The examples installed with the program: <prefix>/share/kestrom/examples beside
// <prefix>/bin of the running executable, whether or not it exists.
QString installedexamplesfolder();

// The folder a window starts with: remembered when it names an existing folder; otherwise startup,
// unless startup holds no BASEWRD1.txt and examples does.
QString startbasewordfolder(const QString& remembered, const QString& startup,
                            const QString& examples);

// The folder chosen last with File > Base Word Folder...; empty when none was.
QString rememberedbasewordfolder();
void rememberbasewordfolder(const QString& folder);

// The list set a window starts with: the one remembered (empty when a folder was chosen last), or,
// with nothing remembered, the default set when startup holds no BASEWRD1.txt; empty for a folder.
QString startlistset(const std::optional<QString>& rememberedset, const QString& rememberedfolder,
                     const QString& startup);

// The name of the list set chosen last with File > List Set; empty when a folder was chosen,
// nothing when neither was.
std::optional<QString> rememberedlistset();
void rememberlistset(const QString& name);

// An installed list set as File > List Set offers it.
struct TListSetEntry {
  QString key;     // its folder's name, by which it is found and remembered
  QString folder;  // without the final "/"
  QString label;   // "TITLE (name)"; "key (cannot be read)" for a set whose manifest fails
  bool readable = false;
};

// The sets found in the folders of installed sets, each name once (the first found), by name.
std::vector<TListSetEntry> listsetentries();

}  // namespace kestrom
