// The Move/Copy basewords dialog: its controls read as one sentence, "Copy [source] words
// [comparison] [number] to file [target]", and OK does the whole job.
#pragma once

#include <QDialog>
#include <string>

#include "kestrom/core/context/run_context.h"
#include "kestrom/core/lists/move_copy.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kestrom {

class TFormCopyHeadwords : public QDialog {
  Q_OBJECT
 public:
  // The edit works on the base word files in progdir (ending in "/"), the window's folder, and
  // tells screen and log how it goes.
  TFormCopyHeadwords(Screen& screen, TProgressLog& log, std::string progdir,
                     QWidget* parent = nullptr);
  // The settings the controls show.
  TMoveCopyOptions options() const;

  QLineEdit* FileCopyFrom;
  QRadioButton* greater_than;
  QRadioButton* equal_to;
  QRadioButton* less_than;
  QLineEdit* FilterNum;
  QLineEdit* FileCopyTo;
  QCheckBox* Copy_Words;
  QCheckBox* headwrds_only;
  QCheckBox* usefamilytotal;
  QCheckBox* appendtofile;
  // Which count the settings compare (comparedcounts), kept up to date as they change.
  QLabel* comparedlabel;

 public slots:
  void CopyOKClick();
  void CopyCancelClick();

 private:
  Screen& screen_;
  TProgressLog& log_;
  std::string progdir_;
};

}  // namespace kestrom
