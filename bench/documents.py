"""The documents of a plain text for bench/compare: a Word document written with zipfile and a
PDF written object by object, each holding the text's words in the text's order.

The PDF sets the text in 10-point Helvetica (WinAnsiEncoding), 60 lines a page, each line of the
text wrapped at blanks to at most 90 characters, so that no word is cut; the Word document has
one paragraph per line of the text.
"""

import pathlib
import zipfile
from xml.sax.saxutils import escape

WRAP = 90
LINES_PER_PAGE = 60

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" '
    'ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" ContentType="application/'
    'vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/officeDocument" Target="word/document.xml"/></Relationships>')
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"


def text_lines(path):
    data = path.read_bytes()
    try:
        text = data.decode("utf-8").removeprefix("\ufeff")
    except UnicodeDecodeError:
        text = data.decode("cp1252", errors="replace")
    return text.splitlines()


def write_docx(lines, out):
    body = "".join(f'<w:p><w:r><w:t xml:space="preserve">{escape(line)}</w:t></w:r></w:p>'
                   for line in lines)
    document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                f'<w:document xmlns:w="{W}"><w:body>{body}</w:body></w:document>')
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as docx:
        docx.writestr("[Content_Types].xml", CONTENT_TYPES)
        docx.writestr("_rels/.rels", RELS)
        docx.writestr("word/document.xml", document)


def wrapped(lines):
    for line in lines:
        words = line.split()
        current = ""
        for word in words:
            if current and len(current) + 1 + len(word) > WRAP:
                yield current
                current = word
            else:
                current = f"{current} {word}" if current else word
        yield current


def pdf_string(line):
    data = line.encode("cp1252", errors="replace")
    return b"(" + data.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)") + b")"


def write_pdf(lines, out):
    rows = list(wrapped(lines))
    pages = [rows[i:i + LINES_PER_PAGE] for i in range(0, len(rows), LINES_PER_PAGE)] or [[]]
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"",
               b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
               b"/Encoding /WinAnsiEncoding >>"]
    kids = []
    for page in pages:
        number = len(objects) + 1
        kids.append(f"{number} 0 R".encode())
        content = b"BT /F1 10 Tf 12 TL 56 760 Td\n" + b"".join(
            pdf_string(row) + b" '\n" for row in page) + b"ET\n"
        objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << "
                       b"/Font << /F1 3 0 R >> >> /Contents " + f"{number + 1} 0 R".encode()
                       + b" >>")
        objects.append(f"<< /Length {len(content)} >>\nstream\n".encode() + content
                       + b"endstream")
    objects[1] = (b"<< /Type /Pages /Kids [" + b" ".join(kids) + b"] /Count "
                  + str(len(pages)).encode() + b" >>")
    pdf = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += f"{i} 0 obj\n".encode() + body + b"\nendobj\n"
    xref = len(pdf)
    pdf += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode()
    pdf += b"".join(f"{offset:010d} 00000 n \n".encode() for offset in offsets)
    pdf += (f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n"
            .encode())
    out.write_bytes(bytes(pdf))


def make(corpus, folder):
    """Writes folder/NAME.docx and folder/NAME.pdf of corpus NAME.txt, unless they are newer
    than it; returns their paths."""
    folder.mkdir(parents=True, exist_ok=True)
    made = []
    lines = None
    for suffix, writer in ((".docx", write_docx), (".pdf", write_pdf)):
        out = folder / (corpus.stem + suffix)
        if not out.is_file() or out.stat().st_mtime < corpus.stat().st_mtime:
            lines = lines if lines is not None else text_lines(corpus)
            part = out.with_name(out.name + ".part")
            writer(lines, part)
            part.replace(out)
        made.append(out)
    return made


if __name__ == "__main__":
    import sys
    for path in make(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])):
        print(path)
