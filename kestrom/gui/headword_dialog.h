// The Make Headword List dialog: "Copy [source] headwords to file [target]".
#pragma once

#include <QDialog>
#include <string>

#include "kestrom/core/context/run_context.h"
#include "kestrom/core/lists/headword_list.h"

class QLineEdit;

namespace kestrom {

class TMakeHeadWord : public QDialog {
  Q_OBJECT
 public:
  // The edit works on the base word files in progdir (ending in "/"), the window's folder, and
  // tells screen and log how it goes.
  TMakeHeadWord(Screen& screen, TProgressLog& log, std::string progdir, QWidget* parent = nullptr);
  THeadwordOptions options() const;

  QLineEdit* FileCopyFrom;
  QLineEdit* FileCopyTo;

 public slots:
  void CopyOKClick();
  void CopyCancelClick();

 private:
  Screen& screen_;
  TProgressLog& log_;
  std::string progdir_;
};

}  // namespace kestrom
