/*
 * Tests only a path's file name, not its folders, for a final ".pet" extension.
 */
#include "model/io/LegacyArchive.h"

#include <QFileInfo>

namespace io {

bool IsLegacyArchiveName(const QString& path) {
  const QString file = QFileInfo(path).fileName();
  const qsizetype dot = file.lastIndexOf('.');
  return dot >= 0 && file.mid(dot).toUpper() == QStringLiteral(".PET");
}

}  // namespace io
