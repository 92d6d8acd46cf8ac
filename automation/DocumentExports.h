// The plan's exports: a picture of the whole diagram at a scale, a one-page PDF of it in a file
// or in memory (through the PDF library's wrapper, PdfDraw.h), the diagram drawn with the print
// colours for those pages, and the works as a UTF-16 text table and as a UTF-8 CSV table. The
// File > Export menu calls them after its save dialog.
//
// Every file is written whole to a temporary file beside the target and renamed over it, so a
// failed export leaves an existing file as it was; the failure is told to the planner through
// the program's prompt. The exports draw the page laid out for an export and put the window's
// layout back afterwards; what they leave changed is only the detail flag, set to 1.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "base/WinTypes.h"

class CDC;
class CPertDoc;
class QImage;

class CDocumentExports {
 public:
  // The largest picture made, in pixels (width times height): 64 million pixels, 256 MB at
  // four bytes a pixel. A larger picture is refused with kBitmapTooLargeText.
  static constexpr std::int64_t kMaxBitmapPixels = 64'000'000;
  // Pixels of a PDF page per millimetre.
  static constexpr double kPixelsPerMillimetre = 3.77;

  explicit CDocumentExports(CPertDoc& doc) : doc_(doc) {}

  // The whole diagram's rectangle in diagram units, as laid out for an export.
  RECT DocumentExtent();
  // Each edge times percent / 100, cut toward zero.
  static RECT ScaleExtent(const RECT& extent, int percent);

  // The whole diagram at `percent` per cent into `image` (32 bits a pixel, the background
  // colour under the drawing). False, with a message, for a percentage of 0 or less or a
  // picture past kMaxBitmapPixels; false when the picture cannot be made.
  bool RenderToBitmap(QImage& image, int percent);
  // The picture of RenderToBitmap written as a PNG file; false after a message.
  bool ExportPicture(const QString& path, int percent);
  // A one-page PDF of `widthPixels` x `heightPixels` pixels (3.77 to the millimetre) with the
  // diagram drawn in the print colours. The file export tells a failure in a message box; the
  // memory export writes it to the standard error stream and answers false.
  bool ExportPdfToFile(int widthPixels, int heightPixels, const QString& path);
  bool ExportPdfToMemory(int widthPixels, int heightPixels, QByteArray& data);
  // The whole diagram into `dc` with the print colour set, for the PDF pages.
  void DrawPageWithPrintColors(CDC* dc);
  // The works from the last to the first as a UTF-16LE text table.
  bool ExportTextTable(QString path);
  // The rows of the bar table (a group once, hidden works left out) as a UTF-8 CSV table.
  bool ExportCsv(QString path);

  // The table texts themselves, as the two exports write them.
  QByteArray TextTableBytes();
  QByteArray CsvBytes();

 private:
  // Writes `bytes` through a temporary file renamed over `path`; false after a message.
  bool WriteFileSafely(const QString& path, const QByteArray& bytes);
  void DrawExtent(CDC* dc, bool printColours);
  // The extent of the page the last preparation laid out.
  RECT PreparedExtent() const;

  CPertDoc& doc_;
};

// Texts of the exports.
namespace exporttexts {
inline constexpr char kBadFileName[] = "文件名不正确。";
inline constexpr char kSaveFailed[] = "保存文档失败。";
inline constexpr char kBadPercent[] = "图片比例不正确。";
inline constexpr char kBitmapTooLarge[] = "图片太大，无法导出。请缩小比例。";
inline constexpr char kPdfException[] = "pdfdraw Exception:";
}  // namespace exporttexts
