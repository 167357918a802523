// The Make Headword List dialog: "Copy [source] headwords to file [target]".
#pragma once

#include <QDialog>

#include "kestrom/core/context/run_context.h"
#include "kestrom/core/lists/headword_list.h"

class QLineEdit;

namespace kestrom {

class TMakeHeadWord : public QDialog {
  Q_OBJECT
 public:
  TMakeHeadWord(TRunContext& rc, QWidget* parent = nullptr);
  THeadwordOptions options() const;

  QLineEdit* FileCopyFrom;
  QLineEdit* FileCopyTo;

 public slots:
  void CopyOKClick();
  void CopyCancelClick();

 private:
  TRunContext& rc_;
};

}  // namespace kestrom
