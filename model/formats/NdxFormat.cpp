/*
 * Reads the native document by handing the path to the document's own open.
 */
#include "model/formats/NdxFormat.h"

#include "model/document/PertDoc.h"

namespace formats {

bool CNdxFormat::ReadInto(CPertDoc& fresh, const QString& path) const {
  return fresh.OpenNdxFile(path);
}

}  // namespace formats
