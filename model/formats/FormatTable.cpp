/*
 * Holds the fixed table of formats and the open road over it. FormatFor asks each entry's
 * SupportsFile in table order and falls back to the native format. ReadPlanFile checks that the
 * file exists, logs the format's usage event, reads and finishes the read. OpenPlanFile then gives
 * the plan its path and saves a converted plan as a native copy.
 */
#include "model/formats/FormatTable.h"

#include <QFileInfo>

#include "base/ShellServices.h"
#include "base/WinTypes.h"
#include "model/ModelTexts.h"
#include "model/document/PertDoc.h"
#include "model/formats/DosNetworkFormat.h"
#include "model/formats/NdxFormat.h"
#include "model/formats/PetFormat.h"

namespace formats {

namespace {

// A DOS-era network file carries the legacy archive's name, so it is asked for before the
// archive.
const CDosNetworkFormat kDosNetwork;
const CPetFormat kPet;
const CNdxFormat kNdx;
// The order matters. The DOS-era entry must come before the legacy archive because both take a
// .pet name, and the native entry takes every path, so any entry placed after it would never be
// asked.
const CDocumentFormat* const kFormats[] = {&kDosNetwork, &kPet, &kNdx};

}  // namespace

std::unique_ptr<CPertDoc> CDocumentFormat::Read(const QString& path) const {
  auto fresh = std::make_unique<CPertDoc>();
  if (!ReadInto(*fresh, path)) return nullptr;
  return fresh;
}

std::span<const CDocumentFormat* const> DocumentFormats() { return kFormats; }

const CDocumentFormat& FormatFor(const QString& path) {
  for (const CDocumentFormat* format : kFormats)
    if (format->SupportsFile(path)) return *format;
  return kNdx;
}

bool ReadPlanFile(CPertDoc& fresh, const QString& path) {
  return ReadPlanFile(fresh, FormatFor(path), path);
}

bool ReadPlanFile(CPertDoc& fresh, const CDocumentFormat& format, const QString& path) {
  // This check comes first, so a missing file is refused before the usage event is logged or any
  // format reads.
  if (!QFileInfo::exists(path)) {
    AfxMessageBox(QString::fromUtf8(kFileMissingText), win::MB_OK);
    return false;
  }
  LogUsageEvent(QByteArray(format.UsageEvent()), QByteArray());
  if (!format.ReadInto(fresh, path)) return false;
  fresh.AfterFileRead(path, format.Converts());
  return true;
}

bool OpenPlanFile(CPertDoc& fresh, const QString& path) {
  return OpenPlanFile(fresh, FormatFor(path), path);
}

bool OpenPlanFile(CPertDoc& fresh, const CDocumentFormat& format, const QString& path) {
  if (!ReadPlanFile(fresh, format, path)) return false;
  fresh.SetPathName(path);
  if (format.Converts()) fresh.SaveConvertedCopy();
  return true;
}

std::unique_ptr<CPertDoc> OpenPlanFile(const QString& path) {
  auto fresh = std::make_unique<CPertDoc>();
  if (!OpenPlanFile(*fresh, path)) return nullptr;
  return fresh;
}

}  // namespace formats
