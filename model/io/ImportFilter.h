// The readers of the file formats other than the native document. Each format has one entry: the
// test of a path by its name, and the reading of that file into a fresh document. Opening a file
// asks the entries in turn; the first whose test answers yes reads it, and a path no entry takes
// is a native document. A new reader adds its entry to the table in ImportFilter.cpp.
#pragma once

#include <QString>
#include <span>

class CPertDoc;

namespace io {

struct ImportFilter {
  // What the usage log notes when a file of this format is opened.
  const char* usage_event;
  // Whether the file of `path` is one of this format, by its name alone.
  bool (*can_open)(const QString& path);
  // Reads the file into `doc`, a fresh document; false when the file cannot be read.
  bool (*open)(CPertDoc& doc, const QString& path);
};

// Every entry in the order they are asked.
std::span<const ImportFilter> ImportFilters();
// The entry that reads `path`, or null for a native document.
const ImportFilter* FindImportFilter(const QString& path);

}  // namespace io
