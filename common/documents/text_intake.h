// The inputs of both programs as the readers open them: a plain text as it is, a document by its
// text, extracted once into a private temporary file; a binary file refused.
#pragma once

#include <map>
#include <string>

#include "common/documents/document.h"

namespace common {

// The documents of one command and their extracted texts. A document's text goes to a file of
// the command's private work folder (common/work_folder.h: "document-N.txt"), removed by clear,
// at the end of the command and on a stop signal with the folder. The text file is UTF-8 with a
// byte-order mark and LF line ends, so the readers' own encoding detection decodes it.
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
  // path itself.
  const std::string& textpath(const std::string& path) const;
  // Removes the temporary files and forgets the documents.
  void clear();

 private:
  TDocumentLimits limits_;
  std::map<std::string, std::string> texts_;  // a document as given -> its extracted text
};

}  // namespace common
