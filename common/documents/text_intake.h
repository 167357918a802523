// The inputs of both programs as the readers open them: a plain text as it is, a document by its
// text, extracted once into a private temporary file; a binary file refused.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <string>

#include "common/documents/document.h"
#include "common/textfile.h"

namespace common {

// The documents of one command and their extracted texts. A document's text goes to a file of
// the command's private work folder (common/work_folder.h: "document-N.txt"), removed by clear,
// at the end of the command and on a stop signal with the folder. The text file is UTF-8 with a
// byte-order mark and LF line ends, so the readers' own encoding detection decodes it.
//
// A document in a zip archive (.docx, .odt, .epub) is extracted on a thread of its own, beside
// the scan that reads it through its feed: take returns once the start of its text is there (a
// document refused at its start is refused by take, as any other), and a failure found later
// reaches the reader of the feed as the document's TDocumentError; from then on take refuses the
// document with it. A few such extractions run at once; a further document, and PDF and HTML,
// are extracted whole by take.
class TTextIntake {
 public:
  explicit TTextIntake(const TDocumentLimits& limits = {}) : limits_(limits) {}
  ~TTextIntake();
  TTextIntake(const TTextIntake&) = delete;
  TTextIntake& operator=(const TTextIntake&) = delete;

  // Looks at the input at path, once: a plain text needs nothing; a document's text is
  // extracted. Throws TDocumentError (the reason, without the file's name) for a binary file or a
  // document that cannot be read, and IoError when path or the temporary file cannot be.
  void take(const std::string& path);
  // The file a reader opens for the input path: the extracted text of a document taken, else
  // path itself. A text still being extracted is read through its feed, or after whole; its
  // byte-order mark is there from the start.
  const std::string& textpath(const std::string& path) const;
  // What a reader of textpath(path) waits on while the text is still being extracted; nullptr
  // for a text that is whole. The extraction runs at most a few megabytes ahead of its reader.
  std::shared_ptr<TTextFeed> feed(const std::string& path) const;
  // Waits until the text of path is whole (extracted to its end, or failed).
  void whole(const std::string& path) const;
  // Removes the temporary files and forgets the documents, stopping the extractions still
  // running.
  void clear();

  struct TExtraction;

 private:
  void extractbeside(const std::string& path, TDocumentKind kind, const std::string& text, int fd);

  TDocumentLimits limits_;
  std::map<std::string, std::string> texts_;  // a document as given -> its extracted text
  std::map<std::string, std::shared_ptr<TExtraction>> running_;  // extracted on a thread
  std::map<std::string, std::exception_ptr> refused_;            // failed after take had let it in
};

}  // namespace common
