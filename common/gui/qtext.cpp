// Qt text conversions.
#include "common/gui/qtext.h"

#include <QFile>

#include "common/encoding.h"

namespace common {

// Converts texts one character at a time between Windows-1252 bytes and Unicode, while paths go
// through QFile's file name coding, since they are bytes of the system and not of that code page.
QString toqt(const std::string& inner) {
  QString text(static_cast<qsizetype>(inner.size()), Qt::Uninitialized);
  QChar* out = text.data();
  // Every Windows-1252 character lies in the Basic Multilingual Plane: one UTF-16 unit each.
  for (char c : inner)
    *out++ = QChar(static_cast<char16_t>(unicodeof1252(static_cast<unsigned char>(c))));
  return text;
}

std::string fromqt(const QString& text) {
  std::string inner;
  inner.reserve(static_cast<std::size_t>(text.size()));
  // toUcs4 joins surrogate pairs, so a character beyond the Basic Multilingual Plane becomes one
  // '?' and not two.
  for (const uint code : text.toUcs4()) {
    const int byte = unicodeto1252(code);
    inner.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return inner;
}

QString pathtoqt(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string fromqtpath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace common
