// Help window.
#include "common/gui/help_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace common {

// Shows HTML in a read-only browser that fills the dialog; html returns the browser's own
// serialisation of the page, which can differ from the markup passed in.
HelpWindow::HelpWindow(const QString& title, const QString& html, QWidget* parent)
    : QDialog(parent), browser_(new QTextBrowser(this)) {
  setWindowTitle(title);
  browser_->setHtml(html);
  browser_->setOpenExternalLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(browser_);
  resize(560, 480);
}

QString HelpWindow::html() const { return browser_->toHtml(); }

}  // namespace common
