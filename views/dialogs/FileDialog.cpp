/*
 * Shows Qt file dialogs to open one file, open several or save one, and replaces the type and date
 * columns of the dialog's list with Chinese text. Run builds and executes each dialog, passing it
 * first to UseChineseList. That function puts a CChineseFileList proxy over the dialog's folder
 * model. The proxy's data writes display text for those two columns from the entry's file info and
 * forwards every other request.
 */
#include "views/dialogs/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace filedialog {
namespace {

// The columns of the folder model.
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Built once, on the first call, and shared by every later call.
const QLocale& Chinese() {
  static const QLocale locale(QLocale::Chinese, QLocale::China);
  return locale;
}

QString KindOf(const QFileInfo& info) {
  // Checked before isDir, since a root is also a directory and would otherwise get the folder
  // label.
  if (info.isRoot()) return QString::fromUtf8("驱动器");
  if (info.isDir()) return QString::fromUtf8("文件夹");
  // A file is named by its extension, as a desktop without a description of the type does.
  const QString suffix = info.suffix().toUpper();
  // For example report.ndx gives "NDX 文件", and a name without a suffix gives the plain file label.
  return suffix.isEmpty() ? QString::fromUtf8("文件") : suffix + QString::fromUtf8(" 文件");
}

QStringList Run(QWidget* parent, const QString& caption, const QString& start,
                const QString& filter, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept) {
  QFileDialog dialog(parent, caption, start, filter);
  dialog.setFileMode(mode);
  dialog.setAcceptMode(accept);
  UseChineseList(dialog);
  // A cancelled dialog yields an empty list, which the single-file callers below turn into an
  // empty string through value(0).
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

}  // namespace

QVariant CChineseFileList::data(const QModelIndex& index, int role) const {
  const auto* folders = qobject_cast<const QFileSystemModel*>(sourceModel());
  // Other roles, other columns, invalid indexes and a source that is not a QFileSystemModel all
  // pass through unchanged.
  if (role != Qt::DisplayRole || !folders || !index.isValid() ||
      (index.column() != kTypeColumn && index.column() != kDateColumn))
    return QIdentityProxyModel::data(index, role);
  const QFileInfo info = folders->fileInfo(mapToSource(index));
  if (index.column() == kTypeColumn) return KindOf(info);
  return Chinese().toString(info.lastModified(), QLocale::ShortFormat);
}

// The proxy is parented to the dialog, so it is deleted with it.
void UseChineseList(QFileDialog& dialog) { dialog.setProxyModel(new CChineseFileList(&dialog)); }

QString OpenFileName(QWidget* parent, const QString& caption, const QString& start,
                     const QString& filter) {
  return Run(parent, caption, start, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen)
      .value(0);
}

QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& start,
                          const QString& filter) {
  return Run(parent, caption, start, filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString SaveFileName(QWidget* parent, const QString& caption, const QString& start,
                     const QString& filter) {
  return Run(parent, caption, start, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave)
      .value(0);
}

}  // namespace filedialog
