#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include "app/CStatusBar.h"
#include "app/DocTemplate.h"
#include "app/FixSizeSheet.h"
#include "app/SplashWnd.h"

namespace {

TEST(AppSplash, StandsCentredAtItsSizeAndGoes) {
  const QImage picture = CSplashWnd::PaintPicture();
  EXPECT_EQ(picture.size(), QSize(719, 393));
  // The picture is drawn, not a flat fill: the name's white letters stand on the blue ground.
  EXPECT_NE(picture.pixel(60, 135), picture.pixel(10, 300));

  CSplashWnd splash;
  ASSERT_TRUE(splash.Create(nullptr));
  EXPECT_EQ(splash.size(), QSize(719, 393));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(splash.geometry().center(), screen.center());
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  splash.DestroyWindow();
  EXPECT_FALSE(splash.isVisible());
}

TEST(AppStatusBar, BecomesTheWindowsStatusBar) {
  QMainWindow window;
  auto* bar = new CCStatusBar(&window);
  ASSERT_TRUE(bar->Create(&window));
  EXPECT_EQ(window.statusBar(), bar);
  EXPECT_FALSE(bar->Create(nullptr));
}

TEST(AppFixSizeSheet, OldSystemEnlargesTheSheetAndEachPageOnce) {
  CFixSizeSheet sheet(QStringLiteral("属性"));
  auto* page = new QWidget;
  auto* button = new QPushButton(QStringLiteral("OK"), page);
  button->setGeometry(10, 20, 100, 30);
  auto* combo = new QComboBox(page);
  combo->setGeometry(10, 60, 100, 24);
  combo->setMaxVisibleItems(10);
  auto* second = new QWidget;
  auto* label = new QLabel(QStringLiteral("x"), second);
  label->setGeometry(0, 0, 50, 50);
  sheet.AddPage(page, QStringLiteral("一"));
  sheet.AddPage(second, QStringLiteral("二"));
  sheet.SetOldSystem(true);
  sheet.resize(400, 300);

  sheet.OnInitDialog();
  EXPECT_EQ(sheet.size(), QSize(468, 351));
  EXPECT_EQ(button->geometry(), QRect(11, 23, 117, 35));
  EXPECT_EQ(combo->maxVisibleItems(), 11);
  sheet.OnActivatePage(page);  // a page is scaled only the first time
  EXPECT_EQ(button->geometry(), QRect(11, 23, 117, 35));
  sheet.Tabs()->setCurrentIndex(1);
  EXPECT_EQ(label->geometry(), QRect(0, 0, 58, 58));
  EXPECT_EQ(sheet.ScaledPages().size(), 2u);
}

TEST(AppFixSizeSheet, ThisSystemKeepsTheSize) {
  CFixSizeSheet sheet(QStringLiteral("属性"));
  auto* page = new QWidget;
  auto* button = new QPushButton(QStringLiteral("OK"), page);
  button->setGeometry(10, 20, 100, 30);
  sheet.AddPage(page, QStringLiteral("一"));
  sheet.OnInitDialog();
  EXPECT_FALSE(sheet.IsOldSystem());
  EXPECT_EQ(button->geometry(), QRect(10, 20, 100, 30));
}

TEST(AppDocTemplate, DocumentStringsAndFilters) {
  CDocTemplate docTemplate;
  EXPECT_EQ(docTemplate.GetDocString(CDocTemplate::docName), QStringLiteral("Nodrix"));
  EXPECT_EQ(docTemplate.GetDocString(CDocTemplate::filterExt), QStringLiteral(".ndx"));
  EXPECT_EQ(docTemplate.GetDocString(CDocTemplate::regFileTypeId), QStringLiteral("nodrixfile"));
  EXPECT_EQ(docTemplate.GetDocString(CDocTemplate::regFileTypeName), QString());
  EXPECT_EQ(docTemplate.FileDialogFilter(), QString::fromUtf8("PERT网络图文件 (*.ndx)"));
}

}  // namespace
