/*
 * Recognises a legacy archive by its name's extension and reads it through CPetArchive's open
 * road.
 */
#include "model/formats/PetFormat.h"

#include <QFileInfo>

namespace formats {

bool IsPetName(const QString& path) {
  const QString file = QFileInfo(path).fileName();
  const qsizetype dot = file.lastIndexOf('.');
  // Only the last suffix counts: "a.old.pet" matches, but "a.pet.bak" does not.
  return dot >= 0 && file.mid(dot).toUpper() == QStringLiteral(".PET");
}

bool CPetFormat::SupportsFile(const QString& path) const { return IsPetName(path); }

bool CPetFormat::ReadInto(CPertDoc& fresh, const QString& path) const {
  return CPetArchive(fresh).OpenPetFile(path);
}

}  // namespace formats
