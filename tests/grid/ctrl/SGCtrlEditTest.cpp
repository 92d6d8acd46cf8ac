#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>

#include "GridTestSupport.h"
#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGEditors.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGCheckBoxType.h"

namespace {

using gridtest::RecordingGrid;

// A 3 x 3 grid in a shown window, with a line edit beside it to take the focus.
struct EditCtrlFixture {
  EditCtrlFixture() {
    host.resize(500, 300);
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 400, 300), &host, 1);
    grid.SetNumberCols(3, 0);
    grid.SetNumberRows(3, 0);
    other.setParent(&host);
    other.setGeometry(410, 10, 80, 20);
    host.show();
    host.activateWindow();
    QApplication::processEvents();
    grid.GotoCell(0, 0);
  }
  int CheckBoxIndex() {
    for (int i = 0; i < 8; ++i)
      if (dynamic_cast<CSGCheckBoxType*>(grid.GetCellType(i))) return i;
    return -1;
  }
  // Ends the edit the way the editor does: the focus leaves it for the control.
  static void Type(QWidget* editor, const QString& text) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) plain->setPlainText(text);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
  }
  QWidget host;
  RecordingGrid grid;
  QLineEdit other;
};

TEST(SGCtrlEdit, StartEditRefusesWhatCannotBeEdited) {
  EditCtrlFixture f;
  f.grid.SetCellTypeIndex(1, 0, f.CheckBoxIndex());
  CSGCell cell;
  f.grid.GetCell(2, 0, &cell);
  cell.SetReadOnly(1);
  f.grid.SetCell(2, 0, &cell);
  EXPECT_EQ(f.grid.StartEdit(1, 0, 0), 1);    // the check-box type is not editable
  EXPECT_EQ(f.grid.StartEdit(2, 0, 0), 1);    // read-only
  EXPECT_EQ(f.grid.StartEdit(-1, -1, 0), 1);  // the corner cell has no editor
  EXPECT_EQ(f.grid.IsEditing(), 0);
  f.grid.answers[QStringLiteral("CanStartEdit")] = 0;
  EXPECT_EQ(f.grid.StartEdit(0, 1, 0), 1);
  EXPECT_FALSE(f.grid.TextEditor()->isVisible());
  f.grid.answers.clear();
  EXPECT_EQ(f.grid.StartEdit(0, 1, 0), 0);
  EXPECT_EQ(f.grid.StartEdit(0, 2, 0), 1);  // a second start while editing
  EXPECT_EQ(f.grid.GetCurrentRow(), 1);
  EXPECT_TRUE(f.grid.TextEditor()->isVisible());
  EXPECT_EQ(f.grid.TextEditor()->parentWidget(), f.grid.GridWindow());
  f.grid.CancelEdit();
  EXPECT_EQ(f.grid.IsEditing(), 0);
  EXPECT_EQ(f.grid.TextEditor()->parentWidget(), &f.grid);
  EXPECT_TRUE(f.grid.Calls(QStringLiteral("OnEditFinished")).isEmpty());
}

TEST(SGCtrlEdit, EditorChoice) {
  QPlainTextEdit app_text;
  QLineEdit app_masked;
  struct Case {
    bool masked_cell, app_text, app_masked;
    int expected;  // 0 own text, 1 own masked, 2 application text, 3 application masked
  } cases[] = {
      {false, false, false, 0}, {true, false, false, 1}, {true, true, false, 2},
      {true, true, true, 3},    {false, true, true, 2},  {true, false, true, 3},
  };
  for (const Case& c : cases) {
    EditCtrlFixture f;
    if (c.masked_cell) f.grid.SetCellMask(0, 0, QStringLiteral("000"));
    if (c.app_text) f.grid.SetEditor(&app_text);
    if (c.app_masked) f.grid.SetMaskedEditor(&app_masked);
    QWidget* expected[] = {f.grid.TextEditor(), f.grid.MaskedEditor(), &app_text, &app_masked};
    ASSERT_EQ(f.grid.StartEdit(0, 0, 0), 0);
    EXPECT_EQ(f.grid.GetGridInfo()->editor == &app_text, c.app_text);
    EXPECT_TRUE(expected[c.expected]->isVisible()) << c.expected;
    f.grid.CancelEdit();
    app_text.setParent(nullptr);
    app_masked.setParent(nullptr);
  }
}

TEST(SGCtrlEdit, FinishStoresTypedTextAndVetoesKeepEditing) {
  EditCtrlFixture f;
  f.grid.SetCellNumber(1, 1, 5);
  ASSERT_EQ(f.grid.StartEdit(1, 1, 0), 0);
  QWidget* editor = f.grid.TextEditor();
  f.grid.answers[QStringLiteral("OnEditFinished")] = 0;
  EXPECT_EQ(f.grid.FinishEdit(QStringLiteral("12.5"), 0, 0, 0, 0), 0);
  EXPECT_EQ(f.grid.IsEditing(), 1);
  EXPECT_TRUE(editor->isVisible());
  f.grid.answers.clear();
  EXPECT_EQ(f.grid.FinishEdit(QStringLiteral("12.5"), 0, 0, 0, 0), 1);
  EXPECT_EQ(f.grid.IsEditing(), 0);
  EXPECT_FALSE(editor->isVisible());
  CSGCell cell;
  f.grid.GetCell(1, 1, &cell);
  EXPECT_EQ(cell.GetDataType(), CSGCell::kTypeNumber);
  EXPECT_DOUBLE_EQ(cell.GetNumber(), 12.5);
  // A cancelled end stores nothing.
  ASSERT_EQ(f.grid.StartEdit(0, 0, 0), 0);
  EXPECT_EQ(f.grid.FinishEdit(QStringLiteral("x"), 1, 0, 0, 0), 1);
  EXPECT_EQ(f.grid.GetCellText(0, 0), QString());
}

TEST(SGCtrlEdit, ContinueWrapsToTheOtherEnd) {
  struct Case {
    int col, row, next_col, next_row, want_col, want_row;
  } cases[] = {
      {2, 2, 3, 2, 0, 2},  // past the last column: column 0 of the same row
      {2, 2, 2, 3, 2, 0},  // past the last row: row 0
      {0, 1, -1, 1, 2, 1},
      {1, 0, 1, -1, 1, 2},
  };
  for (const Case& c : cases) {
    EditCtrlFixture f;
    ASSERT_EQ(f.grid.StartEdit(c.col, c.row, 0), 0);
    EXPECT_EQ(f.grid.FinishEdit(QStringLiteral("v"), 0, 1, c.next_col, c.next_row), 1);
    EXPECT_EQ(f.grid.GetCellText(c.col, c.row), QStringLiteral("v"));
    EXPECT_EQ(f.grid.IsEditing(), 1);
    EXPECT_EQ(f.grid.GetCurrentCol(), c.want_col);
    EXPECT_EQ(f.grid.GetCurrentRow(), c.want_row);
    f.grid.CancelEdit();
  }
}

TEST(SGCtrlEdit, ContinueSkipsTheEditedJoin) {
  EditCtrlFixture f;
  f.grid.JoinCells(0, 0, 1, 0);
  ASSERT_EQ(f.grid.StartEdit(0, 0, 0), 0);
  EXPECT_EQ(f.grid.FinishEdit(QStringLiteral("j"), 0, 1, 1, 0), 1);
  EXPECT_EQ(f.grid.GetCurrentCol(), 2);
  f.grid.CancelEdit();
}

TEST(SGCtrlEdit, TypingOnTheCellAreaAndTabAlongTheRow) {
  struct Starter : RecordingGrid {
    void OnGridChar(int* character, int processed) override {
      if (!processed && *character >= 32) StartEdit(*character);
    }
  };
  QWidget host;
  host.resize(400, 300);
  Starter grid;
  grid.CreateGrid(Qt::Widget, QRect(0, 0, 400, 300), &host, 1);
  grid.SetNumberCols(3, 0);
  grid.SetNumberRows(3, 0);
  host.show();
  host.activateWindow();
  QApplication::processEvents();
  grid.GotoCell(0, 0);
  grid.GridWindow()->setFocus();
  gridtest::Key(grid.GridWindow(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  ASSERT_EQ(grid.IsEditing(), 1);
  gridtest::Key(grid.TextEditor(), Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
  gridtest::Key(grid.TextEditor(), Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  gridtest::Key(grid.TextEditor(), Qt::Key_Tab);
  EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("abc"));
  EXPECT_EQ(grid.GetCurrentCol(), 1);
  EXPECT_EQ(grid.IsEditing(), 1);
  // A press on the cell area takes the focus from the editor, which ends the edit; when the
  // end is refused, editing goes on and the press starts nothing and moves nothing.
  grid.answers[QStringLiteral("OnEditFinished")] = 0;
  QRect rect;
  grid.GetCellRect(2, 2, &rect);
  gridtest::Click(grid.GridWindow(), rect.center());
  EXPECT_EQ(grid.IsEditing(), 1);
  EXPECT_EQ(grid.GetCurrentCol(), 1);
  EXPECT_EQ(grid.GetCurrentRow(), 0);
  grid.answers.clear();
  gridtest::Key(grid.TextEditor(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  gridtest::Click(grid.GridWindow(), rect.center());
  EXPECT_EQ(grid.IsEditing(), 0);
  EXPECT_EQ(grid.GetCellText(1, 0), QStringLiteral("x"));
  EXPECT_EQ(grid.GetCurrentCol(), 2);
  EXPECT_EQ(grid.GetCurrentRow(), 2);
}

// A grid in a shown window where typing a character on a cell starts editing it, as a user
// types into a sheet; the default locale is US English while it lives.
struct TypingFixture {
  struct TypingGrid : RecordingGrid {
    void OnGridChar(int* character, int processed) override {
      if (!processed && *character >= 32) StartEdit(*character);
    }
  };
  TypingFixture() : old_locale(QLocale()) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    host.resize(400, 300);
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 400, 300), &host, 1);
    grid.SetNumberCols(3, 0);
    grid.SetNumberRows(3, 0);
    host.show();
    host.activateWindow();
    QApplication::processEvents();
  }
  ~TypingFixture() { QLocale::setDefault(old_locale); }
  // Types `text` on cell (col, row): the first character on the cell area starts the edit.
  void TypeOnCell(int col, int row, const QString& text) {
    grid.GotoCell(col, row);
    grid.GridWindow()->setFocus();
    gridtest::Key(grid.GridWindow(), Qt::Key_unknown, Qt::NoModifier, text.left(1));
    for (QChar c : text.mid(1)) gridtest::Key(grid.TextEditor(), Qt::Key_unknown, {}, QString(c));
  }
  QString EditorText() { return grid.TextEditor()->toPlainText(); }
  QLocale old_locale;
  QWidget host;
  TypingGrid grid;
};

// The value a typed cell holds: its number, its date as days since 1899-12-30, its amount.
double ValueOf(CSGCtrl& grid, int col, int row) {
  CSGCell cell;
  grid.GetCell(col, row, &cell);
  return cell.NumberValue();
}

TEST(SGCtrlEdit, TextThatIsNoValueOfTheCellIsRefusedAndStaysInTheEditor) {
  struct Case {
    const char* what;
    short type;
    QString valid;
    double valid_value;
  };
  const double april_first_8am = QDate(1899, 12, 30).daysTo(QDate(2026, 4, 1)) + 8 / 24.0;
  const Case cases[] = {
      {"number", CSGCell::kTypeNumber, QStringLiteral("1,250.5"), 1250.5},
      {"date and time", CSGCell::kTypeTime, QStringLiteral("4/1/26 8:00 AM"), april_first_8am},
      {"amount", CSGCell::kTypeCurrency, QStringLiteral("$8.25"), 8.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TypingFixture f;
    CSGCell cell;
    if (c.type == CSGCell::kTypeTime) {
      cell.SetTime(0, 30, 9, 10, 3, 2026);
    } else {
      // Shown to two places: the value has more than the cell shows.
      cell.SetNumber(3.14159);
      cell.SetNumberDecimals(2);
      if (c.type == CSGCell::kTypeCurrency) cell.ChangeDataType(CSGCell::kTypeCurrency);
    }
    f.grid.SetCell(1, 1, &cell);
    const double old_value = ValueOf(f.grid, 1, 1);
    const QString old_text = f.grid.GetCellText(1, 1);

    f.TypeOnCell(1, 1, QStringLiteral("abc"));
    ASSERT_EQ(f.grid.IsEditing(), 1);
    gridtest::Key(f.grid.TextEditor(), Qt::Key_Return);
    EXPECT_EQ(f.grid.IsEditing(), 1);
    EXPECT_TRUE(f.grid.TextEditor()->isVisible());
    EXPECT_TRUE(f.grid.TextEditor()->hasFocus());
    EXPECT_EQ(f.EditorText(), QStringLiteral("abc"));
    EXPECT_EQ(f.grid.GetCurrentCol(), 1);
    EXPECT_EQ(f.grid.GetCurrentRow(), 1);
    EXPECT_EQ(ValueOf(f.grid, 1, 1), old_value);
    const QStringList failed = f.grid.Calls(QStringLiteral("OnEditValidationFailed"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0], QStringLiteral("OnEditValidationFailed(1, 1, %1, abc, %2)")
                             .arg(gridtest::Ptr(f.grid.TextEditor()))
                             .arg(c.type));

    // Escape gives the cell back as it was.
    gridtest::Key(f.grid.TextEditor(), Qt::Key_Escape);
    EXPECT_EQ(f.grid.IsEditing(), 0);
    EXPECT_EQ(ValueOf(f.grid, 1, 1), old_value);
    EXPECT_EQ(f.grid.GetCellText(1, 1), old_text);

    // Enter on the text as it was shown keeps the whole value.
    ASSERT_EQ(f.grid.StartEdit(1, 1, 0), 0);
    gridtest::Key(f.grid.TextEditor(), Qt::Key_Return);
    f.grid.CancelEdit();
    EXPECT_EQ(ValueOf(f.grid, 1, 1), old_value);

    // A value of the cell's kind is stored, and editing moves on.
    f.TypeOnCell(1, 1, c.valid);
    gridtest::Key(f.grid.TextEditor(), Qt::Key_Return);
    EXPECT_EQ(f.grid.GetCurrentRow(), 2);
    f.grid.CancelEdit();
    f.grid.GetCell(1, 1, &cell);
    EXPECT_EQ(cell.GetDataType(), c.type);
    EXPECT_DOUBLE_EQ(cell.NumberValue(), c.valid_value);
    EXPECT_EQ(f.grid.Calls(QStringLiteral("OnEditValidationFailed")).size(), 1);
  }
}

TEST(SGCtrlEdit, SortByGoesThroughTheDataSource) {
  EditCtrlFixture f;
  f.grid.SetCellText(0, 0, QStringLiteral("c"));
  f.grid.SetCellText(0, 1, QStringLiteral("a"));
  f.grid.SetCellText(0, 2, QStringLiteral("b"));
  EXPECT_EQ(f.grid.SortBy(0, 0), 0);
  EXPECT_EQ(f.grid.GetCellText(0, 0), QStringLiteral("a"));
  EXPECT_EQ(f.grid.GetCellText(0, 2), QStringLiteral("c"));
}

TEST(SGCtrlEdit, PopupMenu) {
  EditCtrlFixture f;
  f.grid.AddMenuItem(CSGCtrl::kFirstMenuCommand + 1, QStringLiteral("Item"));
  f.grid.EnableMenu(0);
  EXPECT_EQ(f.grid.ShowPopupMenu(1, 1, QPoint(10, 10), 1), 1);
  EXPECT_TRUE(f.grid.Calls(QStringLiteral("CanShowMenu")).isEmpty());
  f.grid.EnableMenu(1);
  f.grid.answers[QStringLiteral("CanShowMenu")] = 0;
  EXPECT_EQ(f.grid.ShowPopupMenu(1, 1, QPoint(10, 10), 1), 2);
  EXPECT_FALSE(f.grid.GetPopupMenu()->isVisible());
  f.grid.answers.clear();
  // Shown without blocking; its command reaches OnMenuCommand with the place it opened at.
  EXPECT_EQ(f.grid.ShowPopupMenu(1, 2, QPoint(10, 10), 1), 0);
  EXPECT_TRUE(f.grid.GetPopupMenu()->isVisible());
  f.grid.GetPopupMenu()->actions().front()->trigger();
  f.grid.GetPopupMenu()->hide();
  EXPECT_EQ(f.grid.Calls(QStringLiteral("OnMenuCommand")),
            QStringList{QStringLiteral("OnMenuCommand(1, 2, 1, 1001)")});
}

}  // namespace
