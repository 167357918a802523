// A few objects of a PDF and the records of a zip archive, written out directly, and the
// documents of one small text.
#include "support/document_makers.h"

#include <gtest/gtest.h>
#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>

#if defined(KESTROM_HAVE_LIBZIP)
#include <zip.h>
#endif

namespace testing_support {

namespace {

// The padding of the standard security handler's passwords.
constexpr unsigned char kPad[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
// Goes into the key hash in pdfbytes() as the bytes D4 FF FF FF and into /P as the signed number.
// Both uses must agree, since a reader works the key out again from the printed /P.
constexpr std::int32_t kPermissions = -44;
// Hashed raw into the key and printed in hex as the trailer's /ID, so a reader can only find the
// same key while both come from this constant.
const std::string kFileId = "0123456789abcdef";

// Exactly 32 bytes come out. "owner" keeps its 5 bytes and takes the first 27 of kPad, an empty
// password gives kPad whole, and a password of 32 bytes or more is cut and gets no padding.
std::string padded(const std::string& password) {
  std::string bytes = password.substr(0, 32);
  bytes.append(reinterpret_cast<const char*>(kPad), 32 - bytes.size());
  return bytes;
}

// The digest is 16 raw bytes, not hex text, because callers cut keys from its front with substr().
std::string md5(const std::string& bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::string digest(MD5_DIGEST_SIZE, '\0');
  md5_digest(&ctx, digest.size(), reinterpret_cast<std::uint8_t*>(digest.data()));
  return digest;
}

// The bytes are taken by value and enciphered in place, so the caller's string stays as it was.
// RC4 keeps the length, and the same key run over the result gives the input back.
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
  // The unsigned type matters: a signed char above 0x7F would be widened with its sign and print
  // as eight digits, of which the three-byte buffer keeps two wrong ones.
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
  }
  return text;
}

// Lowest byte first, as both the PDF key hash and the zip records want it: le(0x21, 2) gives 21
// 00. Higher bytes that do not fit are dropped, and bytes must not exceed 4, since a 32-bit value
// cannot be shifted further.
std::string le(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// Brackets and backslashes would end or alter a PDF string, so each gets a backslash before it:
// a(b) becomes (a\(b\)). Other bytes pass unchanged.
std::string pdfstring(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

}  // namespace

// Lines go down from y 760 in steps of 14 with no page break. The 55th line stands at y 4 and a
// 56th would fall below the page at -10, so longer texts have to be split into pages by the
// caller.
TPdfPage pdfpage(const std::vector<std::string>& lines) {
  TPdfPage page;
  int y = 760;
  for (const std::string& line : lines) {
    page.push_back({72, y, line});
    y -= 14;
  }
  return page;
}

// An empty user password means a plain PDF. The objects are collected first and numbered by their
// place in the vector, from 1; only then are they written out, so that the cross-reference table
// can hold their true offsets.
std::string pdfbytes(const std::vector<TPdfPage>& pages, const std::string& userpassword) {
  const bool encrypted = !userpassword.empty();
  std::string owner, user, key;
  if (encrypted) {
    // The owner entry is the padded user password enciphered under a 5-byte key from the fixed
    // owner password "owner". It has to exist before the file key, which hashes it.
    owner = rc4(md5(padded("owner")).substr(0, 5), padded(userpassword));
    // The order of the hashed parts is set by the standard security handler: padded user password,
    // owner entry, permissions, file id. Another order gives a key no reader would arrive at.
    key = md5(padded(userpassword) + owner + le(static_cast<std::uint32_t>(kPermissions), 4) +
              kFileId)
              .substr(0, 5);
    // The padding enciphered with the file key. A reader tests a password by making this entry
    // again and comparing.
    user = rc4(key, padded(""));
  }
  // 1 catalog, 2 page tree, 3 font, then a page and its content for each page.
  std::vector<std::string> objects;
  std::string kids;
  // Pages take the even numbers from 4 on, each followed by its content: two pages give "4 0 R 6 0
  // R ".
  for (std::size_t p = 0; p < pages.size(); ++p) kids += std::to_string(4 + 2 * p) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) +
                    " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // The number of the content stream pushed right after this page: page 0 is object 4 and its
    // content object 5. Pushing another object in between would break the links and the stream's
    // key.
    const int number = static_cast<int>(5 + 2 * p);
    objects.push_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
        "<< /F1 3 0 R >> >> /Contents " +
        std::to_string(number) + " 0 R >>");
    std::string content;
    // Each line has its own BT and ET, which resets the text position, so Td places it from the
    // page's origin and not from the line before.
    for (const TPdfLine& line : pages[p])
      content += "BT /F1 12 Tf " + std::to_string(line.x) + " " + std::to_string(line.y) + " Td " +
                 pdfstring(line.text) + " Tj ET\n";
    if (encrypted) {
      // Each stream has its own key: the 5-byte file key, then the object number in 3 bytes and
      // generation 0 in 2, hashed and cut to 10 bytes. For object 5 the added bytes are 05 00 00
      // 00 00.
      const std::string objectkey =
          md5(key + le(static_cast<std::uint32_t>(number), 3) + le(0, 2)).substr(0, 10);
      content = rc4(objectkey, content);
    }
    // The length is that of the bytes as written, after any enciphering; the line break before
    // endstream is not counted.
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  // Pushed last, so its number equals objects.size(), which the trailer relies on: with one page
  // it is object 6. Its own strings stay unenciphered, as a reader needs them to find the key.
  if (encrypted)
    objects.push_back("<< /Filter /Standard /V 1 /R 2 /O <" + hex(owner) + "> /U <" + hex(user) +
                      "> /P " + std::to_string(kPermissions) + " >>");
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so that it points at the object's number.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The count is one more than the objects because entry 0, the head of the free list, comes
  // first.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  char entry[32];
  for (std::size_t offset : offsets) {
    // Every entry must be exactly 20 bytes, with the blank before the line break counted, because
    // readers reach entry n by multiplication.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /ID [<" +
         hex(kFileId) + "> <" + hex(kFileId) + ">]";
  if (encrypted) pdf += " /Encrypt " + std::to_string(objects.size()) + " 0 R";
  pdf += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Writes the members uncompressed and in the given order, with duplicate names kept. Local headers
// and data grow in one string while the central directory grows in another, to be joined at the
// end. No members gives an archive of the end record alone.
std::string zipbytes(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string zip, directory;
  for (const auto& [name, content] : members) {
    const auto crc = static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
    const auto size = static_cast<std::uint32_t>(content.size());
    const auto namesize = static_cast<std::uint32_t>(name.size());
    // The 26 bytes that the local header and the directory entry share. Method 0 means stored, so
    // the compressed and the plain size are the same number.
    const std::string common = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0x21, 2) +
                               le(crc, 4) + le(size, 4) + le(size, 4) + le(namesize, 2) + le(0, 2);
    // The directory entry must be made before the member is appended, as zip.size() is then still
    // the offset of its local header. After a first member "a" of 5 bytes the next offset is 30 +
    // 1 + 5 = 36.
    directory += "PK\x01\x02" + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
                 le(static_cast<std::uint32_t>(zip.size()), 4) + name;
    zip += "PK\x03\x04" + common + name + content;
  }
  const auto count = static_cast<std::uint32_t>(members.size());
  // Where the directory begins, so it is read before the directory is appended.
  const auto at = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  zip += "PK\x05\x06" + le(0, 2) + le(0, 2) + le(count, 2) + le(count, 2) +
         le(static_cast<std::uint32_t>(directory.size()), 4) + le(at, 4) + le(0, 2);
  return zip;
}

// The text that docx(), odt(), epub() and htmlpage() each carry in their own markup. A line
// changed here has to be changed in all four. The footnote stands last, though docx() and odt()
// attach it to the second sentence.
std::vector<std::string> documentlines() {
  return {
      "Kestrel notes: the river runs past the old mill.",
      "Its water turns the wheel all day long.",
      "The miller sings",
      "and the birds answer.",
      "apple",
      "pear",
      "first item",
      "second item",
      "A footnote about mills.",
  };
}

// Both prefixes are declared on every Word root element made here, as an undeclared one would make
// the XML invalid for a namespace-aware parser. docx() itself uses only w.
std::string wordspace() {
  return R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
         R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";
}

#if defined(KESTROM_HAVE_LIBZIP)
// An existing file at the path is replaced. The function returns void because the ASSERT macros
// need it; a failed one leaves only this function, so the caller goes on.
void writezip(const std::string& path, const TMembers& members, bool stored) {
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr) << code;
  for (const auto& [name, bytes] : members) {
    // The final 0 leaves the buffer with the caller: libzip does not copy it and reads it at
    // zip_close(), so members must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    if (stored) {
      ASSERT_EQ(zip_set_file_compression(zip, index, ZIP_CM_STORE, 0), 0);
    }
  }
  // The archive is written only here, so errors in writing the file show up at this call.
  ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}
#else
void writezip(const std::string&, const TMembers&, bool) { FAIL() << "built without libzip"; }
#endif

// The body goes in unescaped and must be well-formed XML, with its own & and < already escaped.
std::string wordbody(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " +
         wordspace() + "><w:body>" + body + "</w:body></w:document>";
}

// The second sentence is split over several runs, with a bold word and a tab between "day" and
// "long.", so its text only comes out by joining runs. The w:tab inside w:tabs is a tab stop
// setting, not a character. The deleted, header and comment words are not in documentlines().
TMembers docx() {
  const std::string body =
      R"(<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr>)"
      R"(<w:r><w:t>Kestrel notes: the river runs past the old mill.</w:t></w:r></w:p>)"
      "\n"
      R"(<w:p><w:r><w:t xml:space="preserve">Its water </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>turns</w:t></w:r>)"
      R"(<w:r><w:t xml:space="preserve"> the wheel all day</w:t><w:tab/><w:t>long.</w:t></w:r>)"
      R"(<w:r><w:footnoteReference w:id="1"/></w:r>)"
      R"(<w:del w:id="5" w:author="A"><w:r><w:delText>Deleted words.</w:delText></w:r></w:del></w:p>)"
      "\n"
      R"(<w:p><w:r><w:t>The miller sings</w:t><w:br/><w:t>and the birds answer.</w:t></w:r></w:p>)"
      R"(<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w="100"/></w:tblGrid><w:tr>)"
      R"(<w:tc><w:tcPr/><w:p><w:r><w:t>apple</w:t></w:r></w:p></w:tc>)"
      R"(<w:tc><w:p><w:r><w:t>pear</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
      R"(<w:p><w:pPr><w:numPr/></w:pPr><w:r><w:t>first item</w:t></w:r></w:p>)"
      R"(<w:p><w:r><w:t>second item</w:t></w:r></w:p>)"
      R"(<w:sectPr><w:headerReference w:id="rId1"/></w:sectPr>)";
  // Note 1 is the one the body's footnoteReference names; notes -1 and 0 are separators without
  // text. A run holding one blank precedes the note's words.
  const std::string footnotes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<w:footnotes " + wordspace() +
      R"(><w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>)"
      R"(<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>)"
      R"(<w:footnote w:id="1"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> </w:t></w:r>)"
      R"(<w:r><w:t>A footnote about mills.</w:t></w:r></w:p></w:footnote></w:footnotes>)";
  return {{"[Content_Types].xml", "<Types/>"},
          {"word/document.xml", wordbody(body)},
          {"word/footnotes.xml", footnotes},
          {"word/header1.xml",
           "<w:hdr " + wordspace() + "><w:p><w:r><w:t>Header words</w:t></w:r></w:p></w:hdr>"},
          {"word/comments.xml", "<w:comments " + wordspace() +
                                    "><w:comment><w:p><w:r><w:t>Comment words</w:t></w:r></w:p>"
                                    "</w:comment></w:comments>"}};
}

// Declares the four prefixes odt() uses and puts the text in unescaped; a text with another prefix
// would need it declared here.
std::string odfcontent(const std::string& text) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>)"
         "\n"
         R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
         R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
         R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
         R"(xmlns:dc="http://purl.org/dc/elements/1.1/">)"
         "<office:automatic-styles/><office:body><office:text>\n" +
         text + "\n</office:text></office:body></office:document-content>";
}

// Blanks are written in several ways: text:s, text:tab and a run of three plain blanks, which ODF
// counts as one. The note and the annotation sit inside the paragraph, so their words and the
// citation "1" interrupt its text.
TMembers odt() {
  const std::string text =
      R"(<text:h text:outline-level="1">Kestrel notes: the river runs past the old mill.</text:h>)"
      "\n"
      R"(<text:p>Its water <text:span>turns</text:span> the wheel all<text:s/>day<text:tab/>long.)"
      R"(<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation>)"
      R"(<text:note-body><text:p>A footnote about mills.</text:p></text:note-body></text:note>)"
      R"(<office:annotation><dc:creator>A</dc:creator><text:p>Remark words.</text:p></office:annotation></text:p>)"
      "\n"
      R"(<text:p>The miller   sings<text:line-break/>and the birds answer.</text:p>)"
      R"(<table:table><table:table-column/><table:table-row>)"
      R"(<table:table-cell><text:p>apple</text:p></table:table-cell>)"
      R"(<table:table-cell><text:p>pear</text:p></table:table-cell></table:table-row></table:table>)"
      "\n<text:list>\n"
      R"(<text:list-item><text:p>first item</text:p></text:list-item>)"
      "\n"
      R"(<text:list-item><text:p>second item</text:p></text:list-item>)"
      "\n</text:list>";
  // The mimetype member comes first, where ODF packages expect it, and so the order of this list
  // matters.
  return {
      {"mimetype", "application/vnd.oasis.opendocument.text"},
      {"content.xml", odfcontent(text)},
      {"styles.xml",
       R"(<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
       R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><text:p>Header words</text:p>)"
       "</office:document-styles>"}};
}

// The title and style words stand outside the body and are not in documentlines().
std::string xhtml(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Title words</title>"
         "<style>.stylewords { color: red }</style></head>\n<body>\n" +
         body + "\n</body></html>\n";
}

// The package path counts from the root of the archive, not from META-INF, and goes into the
// attribute unescaped.
std::string container(const std::string& package) {
  return R"(<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">)"
         R"(<rootfiles><rootfile full-path=")" +
         package + R"(" media-type="application/oebps-package+xml"/></rootfiles></container>)";
}

// Reading order comes from the spine, not the manifest, which lists "two" before "one". The spine
// also names a style sheet, and the nav page is in the manifest alone. The href
// text/chapter%202.xhtml is percent-encoded and relative to the package's folder, so it means the
// member OEBPS/text/chapter 2.xhtml.
TMembers epub() {
  const std::string opf =
      R"(<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0">)"
      R"(<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Title words</dc:title></metadata>)"
      R"(<manifest><item id="two" href="text/chapter%202.xhtml" media-type="application/xhtml+xml"/>)"
      R"(<item id="one" href="text/one.xhtml" media-type="application/xhtml+xml"/>)"
      R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>)"
      R"(<item id="css" href="style.css" media-type="text/css"/></manifest>)"
      R"(<spine><itemref idref="one"/><itemref idref="css"/><itemref idref="two"/></spine></package>)";
  return {{"mimetype", "application/epub+zip"},
          {"META-INF/container.xml", container("OEBPS/content.opf")},
          {"OEBPS/content.opf", opf},
          {"OEBPS/nav.xhtml", xhtml("<p>Header words</p>")},
          {"OEBPS/style.css", "p { }"},
          {"OEBPS/text/one.xhtml",
           xhtml("<h1>Kestrel notes: the river runs past the old mill&#46;</h1>\n"
                 "<p title=\"attributewords\">Its water <b>turns</b> the wheel\n  all day long.</p>"
                 "<!-- commentwords -->\n<p>The miller sings<br/>and the birds answer.</p>")},
          {"OEBPS/text/chapter 2.xhtml",
           xhtml("<table><tr><td>apple</td><td>pear</td></tr></table>\n"
                 "<ul><li>first item</li><li>second item</li></ul>\n"
                 "<script>var scriptwords = 1;</script><p>A footnote about mills.</p>")}};
}

// The p before the table, the td and the li elements are left unclosed, which HTML allows, so an
// XML parser would refuse this page. Words in the title, style, scripts, comment, attribute and
// template are not in documentlines().
std::string htmlpage() {
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Title words</title>\n"
         "<style>p { color: red } .stylewords { }</style>\n<script>var scriptwords = 1;</script>"
         "</head>\n<body>\n<h1>Kestrel notes: the river runs past the old mill&#46;</h1>\n"
         "<!-- commentwords -->\n<p title=\"attributewords\">Its water <b>turns</b> the wheel\n"
         "   all day long.</p>\n<p>The miller sings<br>and the birds answer.\n"
         "<table><tr><td>apple<td>pear</table>\n<ul><li>first item<li>second item</ul>\n"
         "<template><p>templatewords</p></template>\n<script>document.write('scriptwords')</script>"
         "<div>A footnote about mills.</div>\n</body></html>\n";
}

// Works on its own copy of the list. Every member of that name gets the new bytes in its old
// place; if none has it, the list comes back unchanged and nothing is added.
TMembers replaced(TMembers members, const std::string& name, const std::string& bytes) {
  for (auto& member : members) {
    if (member.first == name) member.second = bytes;
  }
  return members;
}

// Removes every member of that name from a copy and keeps the order of the rest; an unknown name
// removes nothing.
TMembers without(TMembers members, const std::string& name) {
  std::erase_if(members, [&](const auto& member) { return member.first == name; });
  return members;
}

}  // namespace testing_support
