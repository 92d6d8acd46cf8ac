// The file dialogs of the program: open one file, open several, or save one. Qt's own dialog
// (used where the desktop offers none) names the kinds of its entries and writes their dates in
// the language and the manner of the user's desktop, which on a desktop set to English leaves
// "Folder" and English months among the program's Chinese; its list here speaks Chinese whatever
// the desktop's language.
#pragma once

#include <QIdentityProxyModel>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace filedialog {

QString OpenFileName(QWidget* parent, const QString& caption, const QString& start,
                     const QString& filter);
QStringList OpenFileNames(QWidget* parent, const QString& caption, const QString& start,
                          const QString& filter);
QString SaveFileName(QWidget* parent, const QString& caption, const QString& start,
                     const QString& filter);

// Gives Qt's own dialog the Chinese list; a dialog of the desktop is left as it is.
void UseChineseList(QFileDialog& dialog);

// The dialog's list over the folder model: the kind of an entry ("文件夹", "驱动器", "NDX 文件")
// and its date written the Chinese way; every other text as the folder model gives it.
class CChineseFileList : public QIdentityProxyModel {
  Q_OBJECT

 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

}  // namespace filedialog
