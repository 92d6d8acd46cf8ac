// Network files of the DOS-era program, which share the ".pet" extension with the legacy
// archives: recognised by their first four bytes and converted into a fresh document; a file the
// planner declines to convert is read as a legacy archive.
#pragma once

#include <QString>

#include "model/formats/DocumentFormat.h"

// %1 the DOS-era network file's name.
inline constexpr char kDosConvertQuestionText[] =
    "文件“%1”是DOS版本的网络图，是否将其转换为新版本的格式？";
inline constexpr char kDosCannotConvertText[] =
    "无法转换DOS版本的网络图文件“%1”：文件无法读取或已损坏。";

enum class DosImport {
  kNotDosFile,  // not a DOS-era file (or the user declined): the archive road reads it
  kImported,    // converted into the document (or the document already held a plan)
  kRefused,     // a DOS-era file that cannot be converted; the user was told
};

// Converts the DOS-era network file at `path` into `doc`, which holds only its project row:
// the dates, the titles, the scale, the works and the nodes. The format's read
// (CDosNetworkFormat::ReadInto) then makes the plan ready (schedule, layout, data files) as every
// plan read from a file is made ready. When the main window is shown the user is asked first. A
// file that cannot be opened or is damaged (truncated, a scale outside 1 to 26,000,000, counts or a
// record offset out of range, node numbers beyond the node count) is refused with a message
// and leaves the document as it was.
DosImport ImportDosNetworkFile(CPertDoc& doc, const QString& path);

namespace formats {

class CDosNetworkFormat final : public CDocumentFormat {
 public:
  const char* UsageEvent() const override { return "打开pet文件"; }
  // A legacy archive's name whose file starts with the DOS-era mark, or cannot be read at all
  // (the conversion then says the file cannot be converted).
  bool SupportsFile(const QString& path) const override;
  // The stored settings first, then the conversion, which asks the planner when the main window
  // is shown; declined, the file is read as a legacy archive.
  bool ReadInto(CPertDoc& fresh, const QString& path) const override;
};

}  // namespace formats
