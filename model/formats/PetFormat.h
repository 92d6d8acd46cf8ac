// The legacy archive of a whole plan (.pet), written by the older program generation: read into a
// fresh plan, which the open road then saves as a native copy.
#pragma once

#include <QByteArray>
#include <QString>

#include "model/formats/DocumentFormat.h"
#include "model/formats/PetArchive.h"

namespace formats {

class CPetFormat final : public CDocumentFormat {
 public:
  const char* UsageEvent() const override { return "打开pet文件"; }
  // The extension from the last dot of the file name is ".pet" in any case.
  bool SupportsFile(const QString& path) const override;
  bool ReadInto(CPertDoc& fresh, const QString& path) const override;
  // The plan written as a legacy archive (no command writes one; the tests read it back).
  static QByteArray Write(CPertDoc& doc) { return CPetArchive(doc).WritePetArchive(); }
};

// Whether the name of `path` is a legacy archive's, by its extension alone.
bool IsPetName(const QString& path);

}  // namespace formats
