#include "automation/DocumentExports.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "automation/PdfDraw.h"
#include "automation/PngFile.h"
#include "base/IntMath.h"
#include "base/ShellServices.h"
#include "base/SweepCrew.h"
#include "base/WinTypes.h"
#include "base/gdi/DC.h"
#include "model/document/PertDoc.h"
#include "model/elements/PertGroup.h"
#include "model/elements/PertGroupShow.h"
#include "model/elements/PertJob.h"
#include "model/elements/PertJobType.h"
#include "model/elements/WorkLinks.h"
#include "model/layout/DrawContext.h"
#include "model/layout/PassPreparation.h"
#include "model/layout/ScreenLayoutKeeper.h"
#include "model/settings/PertColorSet.h"
#include "model/settings/PertProp.h"
#include "storage/DocumentFile.h"

namespace {

using pdfdraw::TPdfDraw;
using pdfdraw::TPdfDrawException;

DrawContext ExportContext() {
  DrawContext ctx;
  ctx.exporting = true;
  return ctx;
}

// The print colours stand in for the current ones, "color_setup" says so, and the context draws
// as on paper, for the life of the object.
class PrintColours {
 public:
  explicit PrintColours(CPertDoc& doc, CDC* dc)
      : doc_(doc),
        dc_(dc),
        colours_(doc.color_set),
        setup_(doc.pert_prop->color_setup),
        printing_(dc->IsPrinting()) {
    doc.color_set = doc.pert_prop->p_colorset;
    doc.pert_prop->color_setup = 1;
    dc->SetPrinting(true);
  }
  ~PrintColours() {
    dc_->SetPrinting(printing_);
    doc_.pert_prop->color_setup = setup_;
    doc_.color_set = colours_;
  }
  PrintColours(const PrintColours&) = delete;
  PrintColours& operator=(const PrintColours&) = delete;

 private:
  CPertDoc& doc_;
  CDC* dc_;
  CPertColorSet colours_;
  int setup_;
  bool printing_;
};

// The picture filled with its background in stripes side by side. The system clears each page
// of a large picture's memory at its first touch, which on one thread costs about as much as
// drawing the diagram.
void FillBackground(QImage& picture, const QColor& color) {
  const QRgb value = color.rgb();
  uchar* bits = picture.bits();
  const qsizetype stride = picture.bytesPerLine();
  const int width = picture.width(), height = picture.height();
  constexpr int kStripeRows = 64;
  sweep::Run((height + kStripeRows - 1) / kStripeRows, [&](int k) {
    for (int y = k * kStripeRows; y < std::min(height, (k + 1) * kStripeRows); ++y) {
      auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
      std::fill(row, row + width, value);
    }
  });
}

int Scaled(int edge, int percent) { return static_cast<int>(std::int64_t{edge} * percent / 100); }

void Tell(const char* text) {
  ShellServices::Prompt().MessageBox(QString::fromUtf8(text), win::MB_OK | win::MB_ICONWARNING);
}

// One CSV field in double quotes, each quote inside doubled.
QString Quoted(const QString& field) {
  QString text = field;
  text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

RECT CDocumentExports::ScaleExtent(const RECT& extent, int percent) {
  return RECT{Scaled(extent.left, percent), Scaled(extent.top, percent),
              Scaled(extent.right, percent), Scaled(extent.bottom, percent)};
}

RECT CDocumentExports::DocumentExtent() {
  if (!doc_.pert_prop) return RECT{};
  CDC measure;
  passprep::PreparePass(doc_, &measure, ExportContext());
  return PreparedExtent();
}

RECT CDocumentExports::PreparedExtent() const {
  // The page's right and bottom edges and their margins, from the layout just made.
  const DrawContext screen;
  const std::int64_t right =
      std::int64_t{doc_.page.page_rect.right} + doc_.MmToDevice(doc_.right_margin, screen, true);
  const std::int64_t bottom =
      std::int64_t{doc_.page.page_rect.bottom} + doc_.MmToDevice(doc_.bottom_margin, screen, false);
  return RECT{0, 0, Sat(std::max<std::int64_t>(right, 0)), Sat(std::max<std::int64_t>(bottom, 0))};
}

void CDocumentExports::DrawExtent(CDC* dc, bool printColours) {
  DrawContext ctx = ExportContext();
  passprep::PreparePass(doc_, dc, ctx);
  ctx.clip = PreparedExtent();
  doc_.detail_flag = 1;
  if (printColours) {
    const PrintColours colours(doc_, dc);
    doc_.Draw(dc, ctx);
  } else {
    doc_.Draw(dc, ctx);
  }
}

bool CDocumentExports::RenderToBitmap(QImage& image, int percent) {
  if (!doc_.pert_prop) return false;
  if (percent <= 0) {
    Tell(exporttexts::kBadPercent);
    return false;
  }
  const ScreenLayoutKeeper keep(doc_);
  const RECT s = ScaleExtent(DocumentExtent(), percent);
  const std::int64_t width = std::int64_t{s.right} - s.left;
  const std::int64_t height = std::int64_t{s.bottom} - s.top;
  if (width <= 0 || height <= 0) return false;
  if (width * height > kMaxBitmapPixels) {
    Tell(exporttexts::kBitmapTooLarge);
    return false;
  }
  image = QImage();
  QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (picture.isNull()) return false;
  FillBackground(picture, QColorFromRef(doc_.color_set[CPertColorSet::kBackground]));
  // Nothing is drawn as selected: the current work is set aside while the picture is drawn.
  CPertJob* current = doc_.CurrentWork();
  doc_.SetCurrentWork(nullptr);
  {
    QPainter painter(&picture);
    painter.translate(-s.left, -s.top);
    painter.scale(percent / 100.0, percent / 100.0);
    CDC dc(&painter);
    DrawExtent(&dc, false);
  }
  doc_.SetCurrentWork(current);
  image = std::move(picture);
  return true;
}

bool CDocumentExports::ExportPicture(const QString& path, int percent) {
  QImage picture;
  if (!RenderToBitmap(picture, percent)) return false;
  const QByteArray bytes = pngfile::Encode(picture);
  if (bytes.isEmpty()) {
    Tell(exporttexts::kSaveFailed);
    return false;
  }
  return WriteFileSafely(path, bytes);
}

void CDocumentExports::DrawPageWithPrintColors(CDC* dc) {
  if (!doc_.pert_prop || !dc) return;
  DrawExtent(dc, true);
}

namespace {

// Adds the page of the diagram to the open document of `pdf`.
void AddDiagramPage(TPdfDraw& pdf, CDocumentExports& exports, int widthPixels, int heightPixels) {
  const auto units = [&pdf](int pixels) {
    return static_cast<int>(pdf.MillimetresToUnit(pixels / CDocumentExports::kPixelsPerMillimetre));
  };
  void* surface =
      pdf.AddPage(units(widthPixels), units(heightPixels), widthPixels, heightPixels, 0);
  {
    auto* painter = static_cast<QPainter*>(surface);
    CDC dc(painter);
    // The page's pixels per inch are its logical resolution; dotted lines and hatches are laid
    // out in the pixels of the writer underneath, its physical one.
    if (const QPaintDevice* device = painter->device()) dc.SetPixelDpi(device->physicalDpiX());
    exports.DrawPageWithPrintColors(&dc);
  }
  pdf.FinishPage(surface);
}

// Whether a file can be made under `temp`, the temporary name beside `path`: tried by making it
// empty and taking it away again.
bool CanCreateFile(const QString& path, const QString& temp) {
  if (path.isEmpty()) return false;
  QFile probe(temp);
  if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  probe.close();
  probe.remove();
  return true;
}

// The file export's failure after Close: the library's own report.
void ThrowReported(const TPdfDraw& pdf) {
  if (pdf.GetLastErrorCode() != 0)
    throw TPdfDrawException(pdf.GetLastErrorCode(), pdf.GetLastErrorMessage());
}

}  // namespace

bool CDocumentExports::ExportPdfToFile(int widthPixels, int heightPixels, const QString& path) {
  if (!doc_.pert_prop) return false;
  const ScreenLayoutKeeper keep(doc_);
  // The library writes the temporary file; the rename replaces the target only when it is
  // whole.
  const QString temp = path + QString::fromUtf8(documentfile::kTempSuffix);
  QFile::remove(temp);
  // A name the program cannot write a file under (a folder that does not exist, one it may not
  // write into) gets the message every export gives, before the library is asked.
  if (!CanCreateFile(path, temp)) {
    Tell(exporttexts::kBadFileName);
    return false;
  }
  try {
    TPdfDraw pdf;
    pdf.CreateFileDocumentW(temp.toStdWString().c_str());
    AddDiagramPage(pdf, *this, widthPixels, heightPixels);
    pdf.Close();
    ThrowReported(pdf);
  } catch (const TPdfDrawException& e) {
    QFile::remove(temp);
    ShellServices::Prompt().MessageBox(
        QString::fromUtf8(exporttexts::kPdfException) +
            QString::fromLocal8Bit(e.GetMessage() ? e.GetMessage() : ""),
        win::MB_OK);
    return false;
  }
  if (!documentfile::ReplaceFile(temp, path)) {
    QFile::remove(temp);
    Tell(exporttexts::kSaveFailed);
    return false;
  }
  return true;
}

bool CDocumentExports::ExportPdfToMemory(int widthPixels, int heightPixels, QByteArray& data) {
  if (!doc_.pert_prop) return false;
  const ScreenLayoutKeeper keep(doc_);
  try {
    TPdfDraw pdf;
    pdf.CreateMemDocument();
    AddDiagramPage(pdf, *this, widthPixels, heightPixels);
    std::uint32_t length = 0;
    if (!pdf.SaveToData(nullptr, &length))
      throw TPdfDrawException(pdfdraw::kDataFailure, "Failed to get data length");
    if (length == 0) throw TPdfDrawException(pdfdraw::kDataFailure, "Returned data length is 0");
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length]);
    if (!buffer) {
      const std::string text = "Failed to allocate " + std::to_string(length) + " bytes";
      throw TPdfDrawException(pdfdraw::kNotEnoughMemory, text.c_str());
    }
    if (!pdf.SaveToData(buffer.get(), &length))
      throw TPdfDrawException(pdfdraw::kDataFailure, "Failed to get data");
    data = QByteArray(buffer.get(), static_cast<qsizetype>(length));
    pdf.Close();
  } catch (const TPdfDrawException& e) {
    std::fprintf(stderr, "pdfdraw Exception: %x: %s\n", e.GetCode(),
                 e.GetMessage() ? e.GetMessage() : "");
    return false;
  }
  return true;
}

// ---- the tables ----

QByteArray CDocumentExports::TextTableBytes() {
  doc_.NormalizeGanttOrder();
  QString text;
  const auto line = [&text](const QString& s) { text += s + QStringLiteral("\r\n"); };
  line(QStringLiteral("总工期"));
  // A part day of at least ten minutes counts as a day.
  line(QString::number((std::int64_t{doc_.total_time} + 1430) / 1440));
  line(
      QStringLiteral("编号 工作名称 开始时间 结束时间 持续时间 最早开始 最早结束 最迟开始 最迟结束 "
                     "时差 总时差 紧前工作 紧后工作"));
  // The links of every work, found once for the whole table.
  const WorkLinks links(&doc_);
  WorkExportRecord r;
  for (std::size_t i = doc_.tasks.size(); i-- > 1;) {
    CPertJob* work = doc_.tasks[i];
    if (!work) continue;
    work->ExportRecord(r, &links);
    QString row;
    for (const QString* field : {&r.id, &r.name, &r.start_date, &r.stop_date, &r.duration,
                                 &r.early_start, &r.early_finish, &r.late_start, &r.late_finish,
                                 &r.free_float, &r.total_float, &r.front_jobs, &r.behind_jobs})
      row += *field + QLatin1Char(' ');
    line(row);
  }
  QByteArray bytes("\xFF\xFE", 2);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    bytes.append(static_cast<char>(u & 0xFF));
    bytes.append(static_cast<char>(u >> 8));
  }
  return bytes;
}

QByteArray CDocumentExports::CsvBytes() {
  doc_.NormalizeGanttOrder();
  doc_.BuildBarRowList();
  QByteArray bytes("\xEF\xBB\xBF", 3);
  bytes += QStringLiteral(
               "编号,工作编码,工作名称,持续时间,负责人,施工地点,备注,开始时间,结束时间,最早开始,"
               "最早结束,最迟开始,最迟结束,时差,总时差,紧前工作,紧后工作\r\n")
               .toUtf8();
  const WorkLinks links(&doc_);
  WorkExportRecord r;
  const int rows = doc_.GetBarRowCount();
  for (int position = 1; position <= rows; ++position) {
    CPertJob* work = doc_.GetBarRowJob(position);
    if (!work) continue;
    // A member of a group stands for its group.
    CPertWork* listed = work->group ? static_cast<CPertWork*>(work->group) : work;
    listed->ExportRecord(r, &links);
    QStringList fields;
    for (const QString* field :
         {&r.id, &r.work_code, &r.name, &r.duration, &r.leader, &r.work_site, &r.notes,
          &r.start_date, &r.stop_date, &r.early_start, &r.early_finish, &r.late_start,
          &r.late_finish, &r.free_float, &r.total_float, &r.front_jobs, &r.behind_jobs})
      fields << Quoted(*field);
    bytes += (fields.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
  }
  return bytes;
}

bool CDocumentExports::ExportTextTable(QString path) {
  return WriteFileSafely(path, TextTableBytes());
}

bool CDocumentExports::ExportCsv(QString path) { return WriteFileSafely(path, CsvBytes()); }

bool CDocumentExports::WriteFileSafely(const QString& path, const QByteArray& bytes) {
  const QString temp = path + QString::fromUtf8(documentfile::kTempSuffix);
  QFile::remove(temp);
  QFile file(temp);
  if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Tell(exporttexts::kBadFileName);
    return false;
  }
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (!written || file.error() != QFileDevice::NoError || !documentfile::ReplaceFile(temp, path)) {
    QFile::remove(temp);
    Tell(exporttexts::kSaveFailed);
    return false;
  }
  return true;
}
