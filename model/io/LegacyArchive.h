// The legacy archive (.pet), the first of the import filters (ImportFilter.h).
#pragma once

#include <QString>

class CPertDoc;

namespace io {

// A legacy archive by its name: the extension from the last dot of the file name is ".pet" in
// any case.
bool IsLegacyArchiveName(const QString& path);
// Reads the archive, or a DOS-era network file carrying its name, into `doc` through the
// document's legacy open road (CPertDoc::OpenPetFile, defined with the document's legacy
// sections in model/document/PertDocLegacy.cpp).
bool ReadLegacyArchive(CPertDoc& doc, const QString& path);

}  // namespace io
