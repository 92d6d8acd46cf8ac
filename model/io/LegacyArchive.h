// The legacy archive (.pet), the first of the import filters (ImportFilter.h).
#pragma once

#include <QString>

class CPertDoc;

namespace io {

// A legacy archive by its name: the extension from the last dot of the file name is ".pet" in
// any case.
bool IsLegacyArchiveName(const QString& path);
// Reads the archive into `doc`. The reader comes with the legacy formats; until then no archive
// is read and the answer is false.
bool ReadLegacyArchive(CPertDoc& doc, const QString& path);

}  // namespace io
