/*
 * Tests the drop-list cell type on a NotifyGrid: how a label splits into items, which characters
 * it swallows, how a button press or key opens the list, how a choice is stored or refused, and
 * where the list is placed. Each sheet test builds a DropSheet whose current cell has the
 * drop-list type. It presses that cell's right end or sends a key, then drives the opened
 * CSGLstBox by keys or direct selection. The grid's notes record each notification in order, and
 * type_answers sets the grid's answer to a code, which is how refusals are staged.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QStyle>

#include "CellTypeTestSupport.h"
#include "grid/types/SGDropListType.h"

namespace {

using celltypetest::NotifyGrid;

// Index of the drop-list type among the grid's cell types; MakeCell gives cells this index and
// Type() casts GetCellType of it.
constexpr int kDropListIndex = 1;

// A sheet of 3 columns and 20 rows whose current cell is (1, 17), near the cell area's bottom.
struct DropSheet {
  // Presses open only on the current cell, so the default press targets it; row 17 of 20 leaves
  // little room below, so a long list has to move up.
  DropSheet() : grid(3, 20) { grid.SetCurrent(1, 17); }
  CSGDropListType& Type() {
    return *static_cast<CSGDropListType*>(grid.GetCellType(kDropListIndex));
  }
  // A left press on the drop button of a cell.
  int PressButton(int col = 1, int row = 17) {
    const QRect r = NotifyGrid::CellAt(col, row);
    // The point is 2 pixels inside the cell's right edge at mid height, on the drop button;
    // OnLeftClick answers 1 when the list opens and 0 when nothing opens.
    return Type().OnLeftClick(col, row, 1, r, QPoint(r.right() - 2, r.center().y()));
  }
  QString Text(int col = 1, int row = 17) { return grid.GetCellText(col, row); }
  NotifyGrid grid;
};

// Runs posted deferred-delete events at once, so a list box queued for deletion when it closed is
// destroyed before the sheet and its grid go out of scope.
void FlushDropListDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(SGDropListType, KeptQuirksOfItemsAndSwallowedCharacters) {
  // Each line feed ends an item; text after the last line feed is no item.
  struct Case {
    QString label;
    QStringList items;
  };
  // Only text that ends in a line feed becomes an item: "a\nb\nc" drops the c, text without a line
  // feed gives no items, and a lone line feed gives one empty item.
  const Case cases[] = {{QStringLiteral("a\nb\nc"), {QStringLiteral("a"), QStringLiteral("b")}},
                        {QStringLiteral("a\nb\nc\n"),
                         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
                        {QStringLiteral("abc"), {}},
                        {QString(), {}},
                        {QStringLiteral("\n"), {QString()}}};
  for (const Case& c : cases)
    EXPECT_EQ(CSGDropListType::SplitItems(c.label), c.items) << c.label.toStdString();

  // Carriage return and the code 40, an opening parenthesis, are swallowed; others are not.
  CSGDropListType type;
  for (const auto& [character, swallowed] :
       {std::pair{13, 1}, std::pair{40, 1}, std::pair{41, 0}, std::pair{int('a'), 0}}) {
    int c = character;
    EXPECT_EQ(type.OnChar(0, 0, &c), swallowed) << character;
  }
}

TEST(SGDropListType, ChoiceIsStoredBetweenItsNotifications) {
  DropSheet sheet;
  sheet.grid.MakeCell(1, 17, kDropListIndex, QStringLiteral("旧"), QStringLiteral("红\n绿\n蓝\n"));
  EXPECT_EQ(sheet.PressButton(), 1);
  CSGLstBox* list = sheet.Type().ListBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 3);
  gridtest::Key(list, Qt::Key_Down);
  gridtest::Key(list, Qt::Key_Down);
  const int chosen = list->currentRow();
  ASSERT_GE(chosen, 0);
  const QString text = list->item(chosen)->text();
  gridtest::Key(list, Qt::Key_Return);
  // Order of notifications: 100 with the items joined by |, then 102 with the chosen row, then 101
  // with the item text, and 103 with the same text once it is stored.
  EXPECT_EQ(sheet.grid.notes,
            QStringList({QStringLiteral("100 红|绿|蓝"), QStringLiteral("102 %1").arg(chosen),
                         QStringLiteral("101 ") + text, QStringLiteral("103 ") + text}));
  EXPECT_EQ(sheet.Text(), text);
  EXPECT_EQ(sheet.Type().ListBox(), nullptr);
  EXPECT_EQ(sheet.Type().OpenCol(), -1);
  FlushDropListDeletes();
}

TEST(SGDropListType, RefusalsLeaveTheCellAsItWas) {
  // 101 answering 0: the choice is not stored and 103 does not follow.
  {
    DropSheet sheet;
    sheet.grid.MakeCell(1, 17, kDropListIndex, QStringLiteral("旧"), QStringLiteral("a\nb\n"));
    sheet.grid.type_answers[101] = 0;
    sheet.PressButton();
    CSGLstBox* list = sheet.Type().ListBox();
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(1);
    // SelectItem takes the current row, 1, as the choice without any key event; the notes stop
    // after 101 because its answer was 0.
    list->SelectItem();
    EXPECT_EQ(sheet.grid.notes, QStringList({QStringLiteral("100 a|b"), QStringLiteral("102 1"),
                                             QStringLiteral("101 b")}));
    EXPECT_EQ(sheet.Text(), QStringLiteral("旧"));
    FlushDropListDeletes();
  }
  // 100 answering 0: nothing opens.
  {
    DropSheet sheet;
    sheet.grid.MakeCell(1, 17, kDropListIndex, {}, QStringLiteral("a\nb\n"));
    sheet.grid.type_answers[100] = 0;
    sheet.PressButton();
    EXPECT_EQ(sheet.Type().ListBox(), nullptr);
    EXPECT_EQ(sheet.grid.notes, QStringList({QStringLiteral("100 a|b")}));
  }
  // A read-only cell never opens, by mouse or key, and the application hears nothing.
  {
    DropSheet sheet;
    sheet.grid.MakeCell(1, 17, kDropListIndex, {}, QStringLiteral("a\nb\n"));
    sheet.grid.SetCellText(1, 17, QString());
    CSGCell cell;
    sheet.grid.GetCell(1, 17, &cell);
    cell.SetReadOnly(1);
    sheet.grid.SetCell(1, 17, &cell);
    sheet.PressButton();
    int key = Qt::Key_Return;
    sheet.Type().OnKeyDown(1, 17, &key);
    EXPECT_EQ(sheet.Type().ListBox(), nullptr);
    EXPECT_TRUE(sheet.grid.notes.isEmpty());
  }
  // A click left of the button, or on a cell that is not the current one (its move was
  // refused), opens nothing; Escape closes an open list without a choice.
  {
    DropSheet sheet;
    sheet.grid.MakeCell(1, 17, kDropListIndex, QStringLiteral("旧"), QStringLiteral("a\nb\n"));
    sheet.grid.MakeCell(0, 17, kDropListIndex, QStringLiteral("旧"), QStringLiteral("a\nb\n"));
    const QRect r = NotifyGrid::CellAt(1, 17);
    EXPECT_EQ(sheet.Type().OnLeftClick(1, 17, 1, r, QPoint(r.left() + 5, r.center().y())), 0);
    // Cell (0, 17) has the same type and items but is not the current cell, so a press on its
    // button answers 0.
    EXPECT_EQ(sheet.PressButton(0, 17), 0);
    EXPECT_EQ(sheet.Type().ListBox(), nullptr);
    sheet.PressButton();
    ASSERT_NE(sheet.Type().ListBox(), nullptr);
    sheet.Type().ListBox()->setCurrentRow(0);
    gridtest::Key(sheet.Type().ListBox(), Qt::Key_Escape);
    EXPECT_EQ(sheet.Type().ListBox(), nullptr);
    EXPECT_EQ(sheet.Text(), QStringLiteral("旧"));
    EXPECT_EQ(sheet.grid.notes, QStringList({QStringLiteral("100 a|b")}));
    FlushDropListDeletes();
  }
}

TEST(SGDropListType, EnterAndCtrlDownOpenTheList) {
  struct Case {
    int key;
    Qt::KeyboardModifiers held;
    bool opens;
  };
  // Return and keypad Enter open the list on their own; Down opens it only while HeldKeys reports
  // Control held for that case.
  for (const Case& c :
       {Case{Qt::Key_Return, Qt::NoModifier, true}, Case{Qt::Key_Enter, Qt::NoModifier, true},
        Case{Qt::Key_Down, Qt::ControlModifier, true}, Case{Qt::Key_Down, Qt::NoModifier, false}}) {
    DropSheet sheet;
    sheet.grid.MakeCell(1, 17, kDropListIndex, {}, QStringLiteral("a\nb\n"));
    celltypetest::HeldKeys held(c.held);
    int key = c.key;
    EXPECT_EQ(sheet.Type().OnKeyDown(1, 17, &key), c.opens ? 1 : 0);
    EXPECT_EQ(sheet.Type().ListBox() != nullptr, c.opens) << c.key;
    // An opening key is consumed by setting it to 0; any other key comes back unchanged.
    EXPECT_EQ(key, c.opens ? 0 : c.key);
    if (sheet.Type().ListBox()) sheet.Type().CloseList();
    FlushDropListDeletes();
  }
}

TEST(SGDropListType, ListRectTable) {
  const QRect client(0, 0, 300, 400);
  struct Case {
    const char* what;
    QRect cell;
    int count, widest;
    QRect expected;
  };
  // With item height 16 and scroll bar 16: the list starts 10 right of the cell, just below it,
  // and is 3*16+6 = 54 high. Its width is the larger of the cell width and widest+10, so max(80,
  // 110) = 110. From 15 items on, the height caps at 15*16+6 = 246 and 16 is added for the scroll
  // bar, giving 100+10+16 = 126.
  const Case cases[] = {
      {"under the cell, 10 to the right", QRect(0, 0, 80, 20), 3, 40, QRect(10, 20, 80, 54)},
      {"at most 15 rows", QRect(0, 0, 80, 20), 20, 40, QRect(10, 20, 80, 246)},
      {"moved up at the bottom", QRect(0, 340, 80, 20), 20, 40, QRect(10, 154, 80, 246)},
      {"wider items widen it", QRect(0, 0, 80, 20), 3, 100, QRect(10, 20, 110, 54)},
      {"with a scroll bar from 15 items", QRect(0, 0, 80, 20), 15, 100, QRect(10, 20, 126, 246)},
      {"moved left at the right", QRect(200, 0, 80, 20), 3, 120, QRect(170, 20, 130, 54)},
  };
  // At the bottom, a 246-high list under a cell ending at 360 would reach 606, past 400, so it
  // moves up to 400-246 = 154. At the right, 210+130 would pass 300, so it moves left to 170. In a
  // 200-high area the list is cut to 200 and placed at the top.
  for (const Case& c : cases)
    EXPECT_EQ(CSGDropListType::ListRect(c.cell, client, c.count, 16, c.widest, 16), c.expected)
        << c.what;
  // Moved up, but never above the top of the cell area.
  EXPECT_EQ(CSGDropListType::ListRect(QRect(0, 100, 80, 20), QRect(0, 0, 300, 200), 20, 16, 40, 16),
            QRect(10, 0, 80, 200));
}

TEST(SGDropListType, TwentyItemsShowFifteenRowsMovedUpAtTheBottom) {
  DropSheet sheet;
  QString label;
  for (int i = 1; i <= 20; ++i) label += QStringLiteral("第%1项 一个很长的选择").arg(i) + u'\n';
  sheet.grid.MakeCell(1, 17, kDropListIndex, {}, label);
  sheet.PressButton();
  CSGLstBox* list = sheet.Type().ListBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 20);
  const int item_height = list->sizeHintForRow(0);
  const QRect client = static_cast<QWidget*>(sheet.grid.GridWindow())->rect();
  const QRect at = list->geometry();
  EXPECT_EQ(at.height(), 15 * item_height + 6);
  EXPECT_EQ(at.bottom(), client.bottom());  // it would have run past the bottom
  EXPECT_LT(at.top(), NotifyGrid::CellAt(1, 17).bottom());
  // Wider than the cell: the widest item plus 10 and a scroll bar.
  const int widest = CSGDropListType::GetItemsWidth(label.split(u'\n'), list->font());
  EXPECT_EQ(at.width(), widest + 10 + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  sheet.Type().CloseList();
  FlushDropListDeletes();
}

}  // namespace
