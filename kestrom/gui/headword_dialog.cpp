// Make Headword List dialog.
#include "kestrom/gui/headword_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/gui/qtext.h"
#include "common/textfile.h"

namespace kestrom {

// Asks for a source and a target file and has the core copy the headwords of the one to the other.
// The constructor builds the fields with their default names and wires the two buttons; OK reads
// the fields back through options() and runs the copy on the UI thread, so the window waits for
// it. The screen and log are references and must outlive the dialog, while the folder is its own
// copy.
TMakeHeadWord::TMakeHeadWord(Screen& screen, TProgressLog& log, std::string progdir,
                             QWidget* parent)
    : QDialog(parent), screen_(screen), log_(log), progdir_(std::move(progdir)) {
  setWindowTitle("Make Headword List");
  FileCopyFrom = new QLineEdit("basewrd1", this);
  FileCopyTo = new QLineEdit("headwords", this);
  auto* CopyOK = new QPushButton("OK", this);
  auto* CopyCancel = new QPushButton("Cancel", this);
  CopyOK->setDefault(true);

  auto* sentence = new QHBoxLayout;
  sentence->addWidget(new QLabel("Copy", this));
  sentence->addWidget(FileCopyFrom);
  sentence->addWidget(new QLabel("headwords ", this));
  sentence->addWidget(new QLabel("to file", this));
  sentence->addWidget(FileCopyTo);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CopyOK);
  buttons->addWidget(CopyCancel);

  auto* title = new QLabel("Make A Headword list", this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(sentence);
  layout->addLayout(buttons);

  connect(CopyOK, &QPushButton::clicked, this, &TMakeHeadWord::CopyOKClick);
  connect(CopyCancel, &QPushButton::clicked, this, &TMakeHeadWord::CopyCancelClick);
}

// Goes through fromqtpath, so the core gets the names in its own path form; nothing is checked or
// completed here.
THeadwordOptions TMakeHeadWord::options() const {
  THeadwordOptions o;
  o.from = common::fromqtpath(FileCopyFrom->text());
  o.to = common::fromqtpath(FileCopyTo->text());
  return o;
}

void TMakeHeadWord::CopyOKClick() {
  try {
    // A fresh TSettings carries only the folder, so the settings of the window's runs play no part
    // in the copy.
    TSettings edit;
    edit.progdir = progdir_;
    makeheadwordlist(edit, screen_, log_, options());
  } catch (const common::IoError& e) {
    QMessageBox::critical(this, windowTitle(), common::toqt(e.what()));
  }
  // Reached after a reported IoError too, so OK closes the dialog in either case.
  accept();
}

void TMakeHeadWord::CopyCancelClick() { reject(); }

}  // namespace kestrom
