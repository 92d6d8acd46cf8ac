// A file format the program opens plans from: the test of a path, and the reading of the file
// into a plan of its own. The table of every format (FormatTable.h) chooses the one that reads
// a path; the plan document takes no part in that choice and knows no format but its own JSON.
#pragma once

#include <QString>
#include <memory>

class CPertDoc;

namespace formats {

class CDocumentFormat {
 public:
  virtual ~CDocumentFormat() = default;

  // What the usage log notes when a file of this format is opened.
  virtual const char* UsageEvent() const = 0;
  // Whether the file of `path` is one of this format.
  virtual bool SupportsFile(const QString& path) const = 0;
  // Whether a plan read from this format is converted: saved at once as a native copy and never
  // written back under its own name.
  virtual bool Converts() const { return true; }
  // Reads the file into `fresh`, a document just made that holds no plan yet. False, after the
  // user was told why, when the file cannot be read.
  virtual bool ReadInto(CPertDoc& fresh, const QString& path) const = 0;
  // The same into a new document; null when the file cannot be read.
  std::unique_ptr<CPertDoc> Read(const QString& path) const;
};

}  // namespace formats
