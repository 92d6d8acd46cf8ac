// The native document file (.ndx: the plan's JSON text in the 7z container, or as plain text),
// the format every plan is saved in. It takes every path no other format takes.
#pragma once

#include "model/formats/DocumentFormat.h"

namespace formats {

class CNdxFormat final : public CDocumentFormat {
 public:
  const char* UsageEvent() const override { return "打开ndx文件"; }
  bool SupportsFile(const QString&) const override { return true; }
  bool Converts() const override { return false; }
  // The text read and mapped onto the plan (CPertDoc::OpenNdxFile); a plan of another scheduling
  // program in the same container is converted on the way (ForeignDialect.h).
  bool ReadInto(CPertDoc& fresh, const QString& path) const override;
};

}  // namespace formats
