// The folder kestrom reads its base word files from: remembered from one start to the next, and
// at the first start the start-up directory, or the installed example lists when that directory
// holds no base word files (a start from the desktop menu, in the home folder).
#pragma once

#include <QString>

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

}  // namespace kestrom
