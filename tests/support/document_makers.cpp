// A few objects of a PDF and the records of a zip archive, written out directly.
#include "support/document_makers.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>

namespace testing_support {

namespace {

// The padding of the standard security handler's passwords.
constexpr unsigned char kPad[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
constexpr std::int32_t kPermissions = -44;
const std::string kFileId = "0123456789abcdef";

std::string padded(const std::string& password) {
  std::string bytes = password.substr(0, 32);
  bytes.append(reinterpret_cast<const char*>(kPad), 32 - bytes.size());
  return bytes;
}

std::string md5(const std::string& bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::string digest(MD5_DIGEST_SIZE, '\0');
  md5_digest(&ctx, digest.size(), reinterpret_cast<std::uint8_t*>(digest.data()));
  return digest;
}

std::string rc4(const std::string& key, std::string bytes) {
  arcfour_ctx ctx;
  arcfour_set_key(&ctx, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
  auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
  arcfour_crypt(&ctx, bytes.size(), data, data);
  return bytes;
}

std::string hex(const std::string& bytes) {
  std::string text;
  char digits[3];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
  }
  return text;
}

std::string le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string pdfstring(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

}  // namespace

TPdfPage pdfpage(const std::vector<std::string>& lines) {
  TPdfPage page;
  int y = 760;
  for (const std::string& line : lines) {
    page.push_back({72, y, line});
    y -= 14;
  }
  return page;
}

std::string pdfbytes(const std::vector<TPdfPage>& pages, const std::string& userpassword) {
  const bool encrypted = !userpassword.empty();
  std::string owner, user, key;
  if (encrypted) {
    owner = rc4(md5(padded("owner")).substr(0, 5), padded(userpassword));
    key = md5(padded(userpassword) + owner + le(static_cast<std::uint32_t>(kPermissions), 4) +
              kFileId)
              .substr(0, 5);
    user = rc4(key, padded(""));
  }
  // 1 catalog, 2 page tree, 3 font, then a page and its content for each page.
  std::vector<std::string> objects;
  std::string kids;
  for (std::size_t p = 0; p < pages.size(); ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                    " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const int number = static_cast<int>(5 + 2 * p);
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
        "<< /F1 3 0 R >> >> /Contents " +
        std::to_string(number) + " 0 R >>");
    std::string content;
    for (const TPdfLine& line : pages[p])
      content += "BT /F1 12 Tf " + std::to_string(line.x) + " " + std::to_string(line.y) + " Td " +
                 pdfstring(line.text) + " Tj ET\n";
    if (encrypted) {
      const std::string objectkey =
          md5(key + le(static_cast<std::uint32_t>(number), 3) + le(0, 2)).substr(0, 10);
      content = rc4(objectkey, content);
    }
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  if (encrypted)
    objects.push_back("<< /Filter /Standard /V 1 /R 2 /O <" + hex(owner) + "> /U <" + hex(user) +
                      "> /P " + std::to_string(kPermissions) + " >>");
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (std::size_t offset : offsets) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /ID [<" +
         hex(kFileId) + "> <" + hex(kFileId) + ">]";
  if (encrypted) pdf += " /Encrypt " + std::to_string(objects.size()) + " 0 R";
  pdf += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string zipbytes(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string zip, directory;
  for (const auto& [name, content] : members) {
    const auto crc = static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
    const auto size = static_cast<std::uint32_t>(content.size());
    const auto namesize = static_cast<std::uint32_t>(name.size());
    const std::string common = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0x21, 2) +
                               le(crc, 4) + le(size, 4) + le(size, 4) + le(namesize, 2) + le(0, 2);
    directory += "PK\x01\x02" + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
                 le(static_cast<std::uint32_t>(zip.size()), 4) + name;
    zip += "PK\x03\x04" + common + name + content;
  }
  const auto count = static_cast<std::uint32_t>(members.size());
  const auto at = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  zip += "PK\x05\x06" + le(0, 2) + le(0, 2) + le(count, 2) + le(count, 2) +
         le(static_cast<std::uint32_t>(directory.size()), 4) + le(at, 4) + le(0, 2);
  return zip;
}

}  // namespace testing_support
