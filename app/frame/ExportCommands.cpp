/*
 * Finds the export kind of a command id and asks the shell prompt for a target path, prefilled
 * from the plan's name. It then hands the path to CDocumentExports under a wait cursor. A picture
 * is scaled by PicturePercent to keep its pixel count within the exporter's bitmap limit, while
 * PDF, CSV and text take the path as given.
 */
#include "app/frame/ExportCommands.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "app/frame/CommandIds.h"
#include "automation/DocumentExports.h"
#include "base/ShellServices.h"
#include "model/document/PertDoc.h"

namespace exportcmd {
namespace {

struct ExportKind {
  int id;
  const char* title;
  const char* filter;
  const char* extension;
};

// kExportProjectXml has no entry here, so Run returns false for it without opening a dialog.
constexpr ExportKind kKinds[] = {
    {cmd::kExportPicture, "导出图片", "PNG图片 (*.png)|*.png||", ".png"},
    {cmd::kExportPdf, "导出PDF", "PDF文件 (*.pdf)|*.pdf||", ".pdf"},
    {cmd::kExportCsv, "导出Excel(csv)", "CSV文件 (*.csv)|*.csv||", ".csv"},
    {cmd::kExportText, "导出文本", "文本文件 (*.txt)|*.txt||", ".txt"},
};

// The plan's own name with the export's extension, in the plan's folder when it has one.
QString SuggestedName(const CPertDoc& doc, const char* extension) {
  // completeBaseName drops only the last suffix, so "/plans/site.v2.xyz" with ".png" gives
  // "/plans/site.v2.png". An unsaved plan falls back to its title's base name and then to "plan",
  // with no folder.
  const QFileInfo file(doc.GetPathName());
  QString base = file.completeBaseName();
  if (base.isEmpty()) base = QFileInfo(doc.GetTitle()).completeBaseName();
  if (base.isEmpty()) base = QStringLiteral("plan");
  const QString name = base + QString::fromLatin1(extension);
  return doc.GetPathName().isEmpty() ? name : file.dir().filePath(name);
}

}  // namespace

int PicturePercent(long long width, long long height) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (pixels <= static_cast<double>(CDocumentExports::kMaxBitmapPixels)) return 100;
  // With a limit L and a diagram of 4·L pixels, the scale is sqrt(1/4) = 0.5, which gives 50.
  // Flooring keeps the scaled pixel count at or below L, and the result never drops under 1.
  const double scale = std::sqrt(CDocumentExports::kMaxBitmapPixels / pixels);
  return std::max(1, static_cast<int>(std::floor(scale * 100)));
}

bool Run(CPertDoc& doc, int id) {
  const ExportKind* kind = nullptr;
  for (const ExportKind& k : kKinds)
    if (k.id == id) kind = &k;
  if (!kind) return false;
  const QString path = ShellServices::Prompt().AskFileName(
      false, QString::fromUtf8(kind->title), QString::fromUtf8(kind->filter),
      QString::fromLatin1(kind->extension), SuggestedName(doc, kind->extension));
  if (path.isEmpty()) return false;
  // Without a QGuiApplication no cursor is touched; once the cursor is set, every case of the
  // switch reaches the restore.
  const bool hasGui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (hasGui) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  CDocumentExports exports(doc);
  bool done = false;
  switch (id) {
    case cmd::kExportPicture: {
      const RECT extent = exports.DocumentExtent();
      done = exports.ExportPicture(
          path, PicturePercent(extent.right - extent.left, extent.bottom - extent.top));
      break;
    }
    case cmd::kExportPdf: {
      const RECT extent = exports.DocumentExtent();
      done = exports.ExportPdfToFile(extent.right - extent.left, extent.bottom - extent.top, path);
      break;
    }
    case cmd::kExportCsv:
      done = exports.ExportCsv(path);
      break;
    case cmd::kExportText:
      done = exports.ExportTextTable(path);
      break;
    default:
      break;
  }
  if (hasGui) QGuiApplication::restoreOverrideCursor();
  return done;
}

}  // namespace exportcmd
