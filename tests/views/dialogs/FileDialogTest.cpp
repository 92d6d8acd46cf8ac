// The program's file dialogs list a folder's entries with their kinds and dates in Chinese,
// whatever language the desktop speaks.
#include "views/dialogs/FileDialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

#include "common/ModalSupport.h"

namespace {

// The row of the entry named `name` in the list the view shows, or an invalid index.
QModelIndex EntryOf(const QTreeView& view, const QString& name) {
  const QAbstractItemModel* model = view.model();
  const QModelIndex root = view.rootIndex();
  for (int row = 0; row < model->rowCount(root); ++row) {
    const QModelIndex entry = model->index(row, 0, root);
    if (entry.data().toString() == name) return entry;
  }
  return {};
}

TEST(FileDialog, ListsKindsAndDatesInChinese) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromUtf8("图纸")));
  QFile plan(dir.filePath(QString::fromUtf8("桥梁.ndx")));
  ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
  plan.write("{}");
  ASSERT_TRUE(plan.setFileTime(QDateTime(QDate(2026, 3, 2), QTime(8, 30)),
                               QFileDevice::FileModificationTime));
  plan.close();

  QStringList folder;  // kind and date of the folder
  QStringList file;    // kind and date of the plan
  testsupport::OnModal([&](QWidget* modal) {
    auto* view = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view) {
      // The folder is read in the background: the entries come a moment after the dialog.
      const QDeadlineTimer patience(30000);
      while (!patience.hasExpired() && !(EntryOf(*view, QString::fromUtf8("图纸")).isValid() &&
                                         EntryOf(*view, QString::fromUtf8("桥梁.ndx")).isValid()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      for (auto [name, texts] : {std::pair{"图纸", &folder}, std::pair{"桥梁.ndx", &file}}) {
        const QModelIndex entry = EntryOf(*view, QString::fromUtf8(name));
        *texts << entry.siblingAtColumn(2).data().toString()
               << entry.siblingAtColumn(3).data().toString();
      }
    }
    modal->close();
  });
  EXPECT_TRUE(filedialog::OpenFileName(nullptr, QString(), dir.path(),
                                       QString::fromUtf8("PERT网络图文件 (*.ndx)"))
                  .isEmpty());
  ASSERT_EQ(folder.size(), 2);
  ASSERT_EQ(file.size(), 2);
  EXPECT_EQ(folder[0], QString::fromUtf8("文件夹"));
  EXPECT_EQ(file[0], QString::fromUtf8("NDX 文件"));
  // The date has its year and no word of another language.
  const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  EXPECT_TRUE(file[1].contains(QStringLiteral("2026"))) << file[1].toStdString();
  EXPECT_FALSE(file[1].contains(latin)) << file[1].toStdString();
  EXPECT_FALSE(folder[1].contains(latin)) << folder[1].toStdString();
}

}  // namespace
