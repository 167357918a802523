// Qt text conversions.
#include "common/gui/qtext.h"

#include <QFile>
#include <QStringDecoder>

namespace common {

QString toqt(const std::string& text) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (!utf8.hasError()) return decoded;
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string fromqtpath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace common
