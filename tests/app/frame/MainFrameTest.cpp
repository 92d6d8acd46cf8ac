/*
 * Drives a fully created main frame through the test harness and checks what users see and what
 * lands in the profile and data folder. Covered are the accepted clock range, the edit-bar side
 * and toolbar swaps, the question box and opener, the status panes, menus and keys, the look, and
 * closing. Most tests build the frame through the harness's MakeFrame and then read the harness
 * fields it writes to. The clean-up tests seed the data folder with recovery copies, a binary
 * recovery index and a clipboard file. They then destroy a frame with and without
 * SetOwnsUserFiles(true) and check what is left.
 */
#include "app/frame/MainFrame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QtEndian>
#include <functional>
#include <map>
#include <set>

#include "FrameTestSupport.h"
#include "app/frame/CommandIds.h"
#include "app/frame/CommandRegistry.h"
#include "app/frame/UsageLog.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/settings/PertProjectInfo.h"
#include "storage/BackupIndex.h"
#include "views/autosave/AutoSaver.h"

namespace {

using testsupport::FrameHarness;

// Fixture shared by every frame test; each test gets a fresh harness, so profile, data folder and
// recorded calls start empty.
class MainFrameTest : public ::testing::Test {
 protected:
  // Reads an integer from the harness profile, with -100 as the default so that an entry never
  // written can be told apart from one written as 0.
  int Stored(const char* section, const char* entry) {
    return harness.profile.GetProfileInt(section, entry, -100);
  }
  FrameHarness harness;
};

// Accepted clock range: the second after midnight at each end decides.
TEST_F(MainFrameTest, ClockRangeAtItsFourBoundaries) {
  const struct {
    QDateTime now;
    bool accepted;
  } cases[] = {
      {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), false},
      {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)), true},
      {QDateTime(QDate(2037, 12, 30), QTime(0, 0, 0)), true},
      {QDateTime(QDate(2037, 12, 30), QTime(0, 0, 1)), false},
  };
  for (const auto& c : cases) {
    // A fresh prompt per case, so the count checked below holds only what this one Create showed.
    testsupport::ScriptedPrompt prompt;
    harness.now = c.now;
    CMainFrame frame(harness.Services());
    EXPECT_EQ(frame.Create(), c.accepted) << c.now.toString(Qt::ISODate).toStdString();
    // Exactly one prompt appears when the date is refused, and none when it is accepted.
    EXPECT_EQ(prompt.texts.size(), c.accepted ? 0 : 1);
    if (!c.accepted) {
      EXPECT_EQ(prompt.texts.front(), QString::fromUtf8("请将系统日期设定到当前日期 !"));
    }
  }
}

// EditBarPosition read at startup: values 10 and 0 put both bars on the left, and 1, 5 and -2 put
// them on the right and are kept.
TEST_F(MainFrameTest, EditBarPositionFromTheProfile) {
  const struct {
    QVariant stored;  // invalid: none stored
    int position;
    Qt::ToolBarArea area;
    int profileAfter;
  } cases[] = {
      {QVariant(), 0, Qt::LeftToolBarArea, 0},   {QVariant(10), 0, Qt::LeftToolBarArea, 0},
      {QVariant(0), 0, Qt::LeftToolBarArea, 0},  {QVariant(1), 1, Qt::RightToolBarArea, 1},
      {QVariant(5), 5, Qt::RightToolBarArea, 5}, {QVariant(-2), -2, Qt::RightToolBarArea, -2},
  };
  for (const auto& c : cases) {
    // Clearing the section each pass keeps the previous case's write-back from leaking into a case
    // that stores nothing.
    harness.profile.RemoveSection("Options");
    if (c.stored.isValid())
      harness.profile.WriteProfileInt("Options", "EditBar Position", c.stored.toInt());
    auto frame = harness.MakeFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->EditBarPosition(), c.position);
    EXPECT_EQ(frame->toolBarArea(frame->EditToolbar()), c.area);
    EXPECT_EQ(frame->toolBarArea(frame->BarToolbar()), c.area);
    // The 10 comes back as 0, so an out-of-range stored side is replaced and written back during
    // Create.
    EXPECT_EQ(Stored("Options", "EditBar Position"), c.profileAfter);
  }
}

TEST_F(MainFrameTest, EditBarSideSwitchWritesTheNewSide) {
  // Stored 3 starts the bars on the right side.
  harness.profile.WriteProfileInt("Options", "EditBar Position", 3);
  auto frame = harness.MakeFrame();
  frame->ShowModeToolbars(true);
  // The switch from the right writes 0, moves both bars to the left and leaves only the bar-chart
  // toolbar shown; the second switch writes 1, not the original 3.
  ASSERT_TRUE(frame->Commands().Execute(cmd::kEditBarSide));
  EXPECT_EQ(Stored("Options", "EditBar Position"), 0);
  EXPECT_EQ(frame->toolBarArea(frame->EditToolbar()), Qt::LeftToolBarArea);
  EXPECT_EQ(frame->toolBarArea(frame->BarToolbar()), Qt::LeftToolBarArea);
  EXPECT_TRUE(frame->IsShownTo(frame->BarToolbar()));
  EXPECT_FALSE(frame->IsShownTo(frame->EditToolbar()));
  ASSERT_TRUE(frame->Commands().Execute(cmd::kEditBarSide));
  EXPECT_EQ(Stored("Options", "EditBar Position"), 1);
  EXPECT_EQ(frame->toolBarArea(frame->EditToolbar()), Qt::RightToolBarArea);
}

TEST_F(MainFrameTest, ToolbarSwapLeavesExactlyOneOfEditAndBar) {
  auto frame = harness.MakeFrame();
  QToolBar* edit = frame->EditToolbar();
  QToolBar* bar = frame->BarToolbar();
  const struct {
    bool edit, bar;
  } starts[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  // Both toggle commands are run from all four visibility combinations.
  for (const int id : {cmd::kNetEditBar, cmd::kBarToolbar}) {
    for (const auto& s : starts) {
      edit->setVisible(s.edit);
      bar->setVisible(s.bar);
      ASSERT_TRUE(frame->Commands().Execute(id));
      // After any toggle exactly one of the two toolbars is shown.
      EXPECT_NE(frame->IsShownTo(edit), frame->IsShownTo(bar)) << id;
      // A visible bar-chart toolbar gives way to the edit toolbar, otherwise the reverse.
      EXPECT_EQ(frame->IsShownTo(edit), s.bar);
    }
  }
  // The check marks are refreshed only by UpdateCommandUi, so the two assertions below depend on
  // this call.
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->Commands().Find(cmd::kNetEditBar)->isChecked(), frame->IsShownTo(edit));
  EXPECT_EQ(frame->Commands().Find(cmd::kBarToolbar)->isChecked(), frame->IsShownTo(bar));
}

TEST_F(MainFrameTest, AskAddressThroughTheOpener) {
  auto frame = harness.MakeFrame();
  const QByteArray index = "https://help.korvanetech.com/nodrix/manual/index.html";
  const struct {
    QString text;
    QByteArray address;
  } cases[] = {
      {QString::fromUtf8("输入问题关键词"), index},
      {QString(), index},
      {QString::fromUtf8("进度 a&b"), index + "?search=%E8%BF%9B%E5%BA%A6%20a%26b"},
  };
  // Pressing Return opens one address per case: the placeholder text and an empty box both open
  // the index, and other text is appended as a UTF-8, percent-encoded search, with the space as
  // %20 and '&' as %26.
  for (const auto& c : cases) {
    harness.opened.clear();
    frame->QuestionBox()->setText(c.text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(frame->QuestionBox(), &enter);
    ASSERT_EQ(harness.opened.size(), 1u);
    EXPECT_EQ(harness.opened.front(), c.address);
  }
  // Both commands reach the opener, so the count is 2, and the second address is the manual's root
  // without the page name.
  harness.opened.clear();
  frame->Commands().Execute(cmd::kAskQuestion);
  frame->Commands().Execute(57670);  // F1: the manual's root
  ASSERT_EQ(harness.opened.size(), 2u);
  EXPECT_EQ(harness.opened[1], "https://help.korvanetech.com/nodrix/manual/");
}

TEST_F(MainFrameTest, QuestionBoxPlaceholderFollowsTheFocus) {
  auto frame = harness.MakeFrame();
  QLineEdit* box = frame->QuestionBox();
  // A new frame shows the placeholder text; focus-in clears it and focus-out brings it back when
  // nothing was typed.
  EXPECT_EQ(box->text(), QString::fromUtf8("输入问题关键词"));
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(box, &in);
  EXPECT_EQ(box->text(), QString());
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(box, &out);
  EXPECT_EQ(box->text(), QString::fromUtf8("输入问题关键词"));
}

// Pane 1 names the current tool, the annotation state too; an id of no tool leaves the name.
TEST_F(MainFrameTest, PaneOneNamesTheCurrentToolTheAnnotationStateToo) {
  // Pane 1 follows the harness tool only after UpdateCommandUi; tool 1 is the default in the
  // harness.
  auto frame = harness.MakeFrame();
  EXPECT_EQ(frame->PaneText(1), QString::fromUtf8("添加状态(A)"));
  harness.tool = 2;
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->PaneText(1), QString::fromUtf8("调整状态(C)"));
  harness.tool = 13;
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->PaneText(1), QString::fromUtf8("插入文字批注"));
  harness.tool = 14;
  frame->UpdateCommandUi();
  EXPECT_EQ(frame->PaneText(1), QString::fromUtf8("插入文字批注"));
  // Pane 3 accepts any text, while pane 7 is refused and SetPaneText returns false.
  EXPECT_TRUE(frame->SetPaneText(3, QString::fromUtf8("总工期为12天")));
  EXPECT_EQ(frame->PaneText(3), QString::fromUtf8("总工期为12天"));
  EXPECT_FALSE(frame->SetPaneText(7, QStringLiteral("x")));
}

TEST_F(MainFrameTest, MenusToolbarsAndKeysShareOneCommandTable) {
  auto frame = harness.MakeFrame();
  QStringList titles;
  // Eight top-level menus, in this order, with the letters written in brackets.
  for (QAction* menu : frame->menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, QString::fromUtf8("文件[&F] 编辑[&E] 插入[&I] 显示[&V] 管控[&M] 设置[&U] "
                                      "窗口[&W] 学习资料[&H]")
                        .split(' '));
  // Ctrl+P prints.
  int ctrlP = 0;
  // Ctrl+P must be bound to exactly one action across the whole frame, so no second action can
  // catch the same keys.
  for (QAction* action : frame->findChildren<QAction*>()) {
    if (action->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+P")))) {
      ++ctrlP;
      EXPECT_EQ(action->data().toInt(), 57607);
    }
  }
  EXPECT_EQ(ctrlP, 1);
  // The toolbar button and the menu item are one action.
  EXPECT_TRUE(frame->MainToolbar()->actions().contains(frame->Commands().Find(57600)));
  EXPECT_EQ(frame->Commands().Find(57600)->toolTip(), QString::fromUtf8("新网络图"));
  EXPECT_EQ(frame->Commands().Find(57643)->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Alt+8"), QKeySequence("Ctrl+Z")}));
  // A command nobody handles is disabled; a frame command is enabled.
  frame->UpdateCommandUi();
  // An id no handler updates is disabled after UpdateCommandUi, while the frame's own toolbar
  // command stays enabled.
  EXPECT_FALSE(frame->Commands().Find(33150)->isEnabled());
  EXPECT_TRUE(frame->Commands().Find(cmd::kNetEditBar)->isEnabled());
  // The format combo has 8 entries and sits as the widget of the seventh action on the format
  // toolbar.
  EXPECT_EQ(frame->FormCombo()->count(), 8);
  EXPECT_EQ(frame->FormatToolbar()->widgetForAction(frame->FormatToolbar()->actions().at(6)),
            static_cast<QWidget*>(frame->FormCombo()));
}

// A letter a menu shows in brackets is the item's mnemonic, and no other item of its menu has
// it; the keys an item shows after its label start a command, no keys show on two items, and no
// keys start two commands.
TEST_F(MainFrameTest, MenuLettersAndKeysEachDoWhatTheyShow) {
  auto frame = harness.MakeFrame();
  // Maps each key sequence, in Qt's portable text form, to the command ids bound to it; actions
  // that share an id count once.
  std::map<QString, std::set<int>> commandsOfKeys;
  for (QAction* action : frame->findChildren<QAction*>())
    for (const QKeySequence& keys : action->shortcuts())
      commandsOfKeys[keys.toString()].insert(action->data().toInt());
  for (const auto& [keys, ids] : commandsOfKeys) EXPECT_EQ(ids.size(), 1u) << keys.toStdString();

  // Matches a bracketed capital with no '&' before it, as in "[A]" or "(C)"; "[&F]" does not
  // match, so any letter shown in brackets must be the real mnemonic.
  const QRegularExpression shownLetter(QStringLiteral("[\\[(][A-Z][\\])]"));
  std::set<QString> shownKeys;
  // Walks each menu level. The letter set is per level, while shownKeys is shared by the whole
  // tree, so shown keys must be unique across all menus.
  std::function<void(const QString&, const QList<QAction*>&)> walk =
      [&](const QString& path, const QList<QAction*>& items) {
        std::set<QKeySequence> letters;
        for (QAction* item : items) {
          if (item->isSeparator()) continue;
          // A menu text holds the label, a tab, then the keys shown for the item; section(…, 1)
          // yields an empty string when there is no tab.
          const QString label = item->text().section(QLatin1Char('\t'), 0, 0);
          const QString keys = item->text().section(QLatin1Char('\t'), 1);
          const std::string where = (path + QStringLiteral(" > ") + label).toStdString();
          EXPECT_FALSE(label.contains(shownLetter)) << where;
          // The status bar names the item without the mark of its letter.
          EXPECT_FALSE(item->statusTip().contains(QLatin1Char('&'))) << where;
          const QKeySequence letter = QKeySequence::mnemonic(item->text());
          if (!letter.isEmpty()) {
            EXPECT_TRUE(letters.insert(letter).second) << where;
          }
          if (!keys.isEmpty()) {
            // The shown keys are turned into portable text so that they compare equal to the key
            // strings collected from the shortcuts.
            const QString portable = QKeySequence(keys).toString();
            EXPECT_TRUE(commandsOfKeys.count(portable)) << where;
            EXPECT_TRUE(shownKeys.insert(portable).second) << where;
          }
          // Submenus are walked with the path extended, so a failure message names the full chain
          // of labels.
          if (item->menu()) walk(path + QStringLiteral(" > ") + label, item->menu()->actions());
        }
      };
  walk(QStringLiteral("菜单"), frame->menuBar()->actions());
  // Insert text has its own keys; insert picture shows none.
  EXPECT_TRUE(frame->Commands().Find(33251)->shortcuts().contains(QKeySequence("Ctrl+I")));
  EXPECT_EQ(frame->Commands().Find(33252)->text(), QString::fromUtf8("插入图片[&P]"));
}

// The pointer resting on a disabled menu item shows the item's status tip, which says why it is
// disabled; leaving the item takes the tip away.
TEST_F(MainFrameTest, DisabledMenuItemsShowWhyUnderThePointer) {
  auto frame = harness.MakeFrame();
  frame->show();
  frame->UpdateCommandUi();
  // Command 1214 has to be disabled after UpdateCommandUi for this test to check the tip of a
  // disabled item.
  QAction* item = frame->Commands().Find(1214);
  ASSERT_NE(item, nullptr);
  ASSERT_FALSE(item->isEnabled());
  QMenu* menu = nullptr;
  for (QMenu* candidate : frame->findChildren<QMenu*>())
    if (candidate->actions().contains(item)) menu = candidate;
  ASSERT_NE(menu, nullptr);
  // The menu has to be popped up and laid out before actionGeometry gives the item's real place.
  menu->popup(QPoint(10, 10));
  // Sends a synthetic mouse move at a point in menu coordinates, with the global point mapped from
  // the menu.
  const auto moveTo = [menu](const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(menu->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &move);
  };
  moveTo(menu->actionGeometry(item).center());
  EXPECT_EQ(frame->statusBar()->currentMessage(), QString::fromUtf8("此版本没有该对话框"));
  // A point 50 pixels beyond the menu's bottom-right corner is outside every item, so the message
  // has to clear.
  moveTo(QPoint(menu->width() + 50, menu->height() + 50));
  EXPECT_EQ(frame->statusBar()->currentMessage(), QString());
  menu->hide();
}

TEST_F(MainFrameTest, EveryLookIsTheOneStyleAndIsWrittenBack) {
  auto frame = harness.MakeFrame();
  // A new frame starts with look 216 and writes it to the profile at once.
  EXPECT_EQ(frame->LookId(), 216);
  EXPECT_EQ(Stored("Workspace", "ApplicationLook"), 216);
  frame->SetApplicationLook(207);
  EXPECT_EQ(Stored("Workspace", "ApplicationLook"), 207);
  // Whichever look is set, the application style stays Fusion.
  EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

TEST_F(MainFrameTest, CloseReportsDropsTheClipboardAndStoresThePlacement) {
  auto frame = harness.MakeFrame();
  std::vector<QByteArray> events;
  // The watcher records every usage event sent while the frame closes; it is reset afterwards so
  // that later tests are not recorded.
  usage::SetWatcher([&events](const QByteArray& a) { events.push_back(a); });
  EXPECT_TRUE(frame->close());
  usage::SetWatcher(nullptr);
  EXPECT_EQ(events, std::vector<QByteArray>{"Close"});
  EXPECT_EQ(harness.clipboardReleases, 1);
  // The placement is written as ten comma-separated values.
  EXPECT_EQ(harness.profile.GetProfileString("Settings", "WindowPos").split(',').size(), 10);
}

// ---- clean-up when the frame closes for good ----

QByteArray RecoveryIndex(const std::vector<std::pair<bool, QString>>& entries) {
  // Builds a recovery index of 520 + 520 × 260 bytes: 260 16-bit little-endian flags, then 260
  // slots of 520 bytes, each a path in UTF-16LE padded with zeros.
  QByteArray index(520 + 520 * 260, '\0');
  for (size_t slot = 0; slot < entries.size(); ++slot) {
    // Slot 2's flag sits at byte 4, and its first path unit at byte 520 + 1040 = 1560.
    qToLittleEndian<quint16>(entries[slot].first ? 1 : 0, index.data() + 2 * slot);
    const QString& path = entries[slot].second;
    for (int i = 0; i < path.size(); ++i)
      qToLittleEndian<quint16>(path.at(i).unicode(), index.data() + 520 + 520 * slot + 2 * i);
  }
  return index;
}

// Puts five listed plans in the data folder. Flagged, unflagged and elsewhere each have a ".temp"
// copy, and reopened is itself the ".temp" file. Gone is listed, but no file for it is written.
class DestroyCleanupTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(outside.isValid());
    dir = harness.folder.path() + "/";
    flagged = dir + QString::fromUtf8("计划一.ndx");  // left by a run that was killed
    unflagged = dir + "plan2.ndx";
    elsewhere = outside.path() + "/plan3.ndx";
    reopened = dir + "plan4.ndx.temp";  // a plan opened from its recovery copy
    gone = dir + "plan5.ndx";           // its copy was deleted by hand
    // Elsewhere's copy is in a second temporary folder, so its path lies outside the data folder.
    for (const QString& p : {flagged, unflagged, elsewhere})
      ASSERT_TRUE(testsupport::WriteFileBytes(p + ".temp", "copy"));
    ASSERT_TRUE(testsupport::WriteFileBytes(reopened, "copy"));
    // Only unflagged has its flag clear; the other four are flagged.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir + "backup.sav", RecoveryIndex({{true, flagged},
                                                                               {false, unflagged},
                                                                               {true, elsewhere},
                                                                               {true, reopened},
                                                                               {true, gone}})));
    ASSERT_TRUE(testsupport::WriteFileBytes(dir + "Clipbd.ndx", "clip"));
  }
  // Returns the paths of the index's in-use slots after the frame is gone, in slot order.
  std::vector<QString> Listed() const {
    const QByteArray index = testsupport::ReadFileBytes(dir + "backup.sav");
    std::vector<QString> paths;
    for (int slot = 0; slot < backupindex::kSlots; ++slot)
      if (backupindex::SlotInUse(index, slot)) paths.push_back(backupindex::SlotPath(index, slot));
    return paths;
  }
  QTemporaryDir outside;
  QString dir, flagged, unflagged, elsewhere, reopened, gone;
};

TEST_F(DestroyCleanupTest, FirstInstanceRemovesItsOwnCopiesAndTheClipboardFileAndKeepsLeftovers) {
  // A plan of this session that has saved a copy and is still open.
  CPertDoc doc;
  doc.project_info->autosave_path = dir + "mine.ndx";
  CAutoSaver saver(doc);
  saver.SetDataFolder(dir);
  // OnTimer writes this session's copy into the data folder, and JoinAll is awaited before the
  // file is checked.
  ASSERT_TRUE(saver.OnTimer());
  CAutoSaver::JoinAll();
  const QString own = saver.CopyPath();
  ASSERT_TRUE(QFile::exists(own));
  {
    // The frame is destroyed at the end of this block; SetOwnsUserFiles(true) is what lets the
    // destructor delete files.
    auto frame = harness.MakeFrame();
    frame->SetOwnsUserFiles(true);
  }
  EXPECT_FALSE(QFile::exists(own));
  // The copies of earlier runs stay, listed for the next start to offer.
  EXPECT_TRUE(QFile::exists(flagged + ".temp"));
  EXPECT_TRUE(QFile::exists(unflagged + ".temp"));
  EXPECT_TRUE(QFile::exists(elsewhere + ".temp"));
  EXPECT_TRUE(QFile::exists(reopened));
  // Afterwards the index keeps only flagged slots whose file still exists: unflagged loses its
  // listing and gone is dropped, but unflagged's copy stays on disk.
  EXPECT_EQ(Listed(), (std::vector<QString>{flagged, elsewhere, reopened}));
  EXPECT_FALSE(QFile::exists(dir + "Clipbd.ndx"));
}

TEST_F(DestroyCleanupTest, AnIndexWithNothingLeftToOfferIsDeleted) {
  // Overwrites the index so that its one flagged entry points at a missing file and the other slot
  // is unflagged.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir + "backup.sav",
                                          RecoveryIndex({{true, gone}, {false, unflagged}})));
  {
    auto frame = harness.MakeFrame();
    frame->SetOwnsUserFiles(true);
  }
  // With nothing left to offer the index file is removed, while the copy of the unflagged plan is
  // kept.
  EXPECT_FALSE(QFile::exists(dir + "backup.sav"));
  EXPECT_TRUE(QFile::exists(unflagged + ".temp"));
}

TEST_F(DestroyCleanupTest, SecondInstanceDeletesNothing) {
  { auto frame = harness.MakeFrame(); }
  for (const QString& p : {flagged + ".temp", unflagged + ".temp", elsewhere + ".temp",
                           dir + "backup.sav", dir + "Clipbd.ndx"})
    EXPECT_TRUE(QFile::exists(p)) << p.toStdString();
}

}  // namespace
