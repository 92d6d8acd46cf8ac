/*
 * Tests the grid's text and masked editors against an EditProbe control, which records each end of
 * an edit as one string holding the cell, text, cancel flag, continue flag and next cell.
 * EditFixture first writes the control's editing fields through SGEditorTestAccess, then places
 * the editor over a cell in the cell area and gives it the focus, so keys sent by gridtest::Key
 * pass through the editors' own handling. The tests compare the recorded strings, the focus,
 * visibility and IsEditing after keys, focus loss, refusals from the control and masked typing. A
 * GridEdit with fixed 80x20 cells checks how the text editor grows.
 */
#include "grid/ctrl/SGEditors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTextCursor>
#include <type_traits>

#include "GridTestSupport.h"
#include "grid/cells/SGCell.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/sheet/SGGridInfo.h"

// Puts a control into the editing state the editors read: which cell, in which editor, with
// which cell record.
struct SGEditorTestAccess {
  static void Begin(CSGCtrl& ctrl, int col, int row, QWidget* editor, const CSGCell& cell) {
    // editing_ set to 1 is what IsEditing reports while an edit is open; the key tests expect it
    // back at 0 once a key ends the edit.
    ctrl.editing_ = 1;
    ctrl.edit_col_ = col;
    ctrl.edit_row_ = row;
    ctrl.edit_window_ = editor;
    ctrl.edit_cell_ = cell;
  }
};

namespace {

using gridtest::Key;
using gridtest::RecordingGrid;

// A control that notes, at every end of an edit, the outcome the editor handed over.
class EditProbe : public RecordingGrid {
 public:
  QStringList finished;
  // A null `cancelled` prints as -1, and so does the continue flag when the editor is not a
  // CSGEditBase, so a missing value shows in the string instead of crashing.
  int OnEditFinished(int col, int row, QWidget* editor, const QString& text,
                     int* cancelled) override {
    auto* base = dynamic_cast<CSGEditBase*>(editor);
    const int moves = base ? base->GetContinueFlag() : -1;
    QString entry = QStringLiteral("%1,%2 \"%3\" cancel %4 continue %5")
                        .arg(col)
                        .arg(row)
                        .arg(text)
                        .arg(cancelled ? *cancelled : -1)
                        .arg(moves);
    // Only an edit that moves on (continue 1) names its next cell, e.g. Tab at 2,3 appends " next
    // 3,3"; base is non-null here because moves is 1.
    if (moves == 1)
      entry += QStringLiteral(" next %1,%2").arg(base->GetNextCol()).arg(base->GetNextRow());
    finished << entry;
    // Passing on to RecordingGrid keeps its log and any answer set for OnEditFinished, which is
    // how a test makes the control refuse the finish.
    return RecordingGrid::OnEditFinished(col, row, editor, text, cancelled);
  }
};

// A control in an active window with a line edit beside it to take the focus away.
struct EditFixture {
  // The window is shown and activated so that focus changes deliver focus events; processEvents
  // lets that happen before any test checks hasFocus.
  EditFixture() {
    host.resize(500, 300);
    // The 400-pixel control leaves room for `other` at x 410, outside the cell area.
    grid.CreateGrid(Qt::Widget, QRect(0, 0, 400, 300), &host, 1);
    other.setParent(&host);
    other.setGeometry(410, 10, 80, 20);
    host.show();
    host.activateWindow();
    QApplication::processEvents();
  }
  // The control owns its editors and deletes them after its cell area, which must not take
  // them along.
  ~EditFixture() {
    // Edit reparents the editors into GridWindow, so they are moved back here before the fixture's
    // members are destroyed.
    grid.TextEditor()->setParent(&grid);
    grid.MaskedEditor()->setParent(&grid);
  }
  // Starts editing cell (col, row) in `editor` as the control will: the editor lies over the
  // cell in the cell area, holds `text`, and has the focus.
  template <typename Editor>
  void Edit(Editor* editor, int col, int row, const QString& text, const CSGCell& cell = {}) {
    // An editor still focused from the last edit must see the focus come in again.
    if (editor->hasFocus()) other.setFocus();
    // The current cell is made equal to the edited cell, as during an edit the control starts
    // itself.
    grid.GetGridInfo()->current_col = col;
    grid.GetGridInfo()->current_row = row;
    SGEditorTestAccess::Begin(grid, col, row, editor, cell);
    editor->setParent(grid.GridWindow());
    // 79x19 is one 80x20 cell less a pixel each way, the same start size the growth test uses.
    editor->setGeometry(0, 0, 79, 19);
    // The text editor takes plain text; the masked editor is set like a line edit.
    if constexpr (std::is_same_v<Editor, CSGEdit>)
      editor->setPlainText(text);
    else
      editor->setText(text);
    editor->show();
    editor->setFocus();
    // Clearing after setup keeps setting the text and focus out of what the test then checks.
    grid.finished.clear();
    grid.log.clear();
  }
  QWidget host;
  EditProbe grid;
  QLineEdit other;
};

// Each character goes as a key with code 0 and the character as its text, so editors see typing,
// not named keys.
void Type(QWidget* editor, const QString& text) {
  for (QChar c : text) Key(editor, 0, Qt::NoModifier, QString(c));
}

TEST(SGEditors, KeysThatEndTheEditHandTheNextCellToFinishEdit) {
  EditFixture f;
  CSGEdit* editor = f.grid.TextEditor();
  struct Case {
    const char* what;
    int caret;  // -1 leaves the whole text selected
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* finished;  // empty: editing goes on
  };
  // Tab and Shift+Tab move along the row, Enter and Down move down, Up moves up, Escape cancels
  // without moving; Left and Right end the edit only at the edge of the text with nothing
  // selected.
  const Case cases[] = {
      {"Tab", -1, Qt::Key_Tab, Qt::NoModifier, "2,3 \"abc\" cancel 0 continue 1 next 3,3"},
      {"Shift+Tab", -1, Qt::Key_Backtab, Qt::ShiftModifier,
       "2,3 \"abc\" cancel 0 continue 1 next 1,3"},
      {"Enter", -1, Qt::Key_Return, Qt::NoModifier, "2,3 \"abc\" cancel 0 continue 1 next 2,4"},
      {"Down", -1, Qt::Key_Down, Qt::NoModifier, "2,3 \"abc\" cancel 0 continue 1 next 2,4"},
      {"Up", -1, Qt::Key_Up, Qt::NoModifier, "2,3 \"abc\" cancel 0 continue 1 next 2,2"},
      {"Escape", -1, Qt::Key_Escape, Qt::NoModifier, "2,3 \"abc\" cancel 1 continue 0"},
      {"Left at the start", 0, Qt::Key_Left, Qt::NoModifier,
       "2,3 \"abc\" cancel 0 continue 1 next 1,3"},
      {"Right at the end", 3, Qt::Key_Right, Qt::NoModifier,
       "2,3 \"abc\" cancel 0 continue 1 next 3,3"},
      {"Left inside the text", 2, Qt::Key_Left, Qt::NoModifier, ""},
      {"Right inside the text", 1, Qt::Key_Right, Qt::NoModifier, ""},
      {"Left with the text selected", -1, Qt::Key_Left, Qt::NoModifier, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case reopens the same edit at (2, 3) with "abc", so one case's outcome cannot carry
    // into the next.
    f.Edit(editor, 2, 3, QStringLiteral("abc"));
    ASSERT_TRUE(editor->hasFocus());
    if (c.caret >= 0) {
      QTextCursor cursor = editor->textCursor();
      cursor.setPosition(c.caret);
      editor->setTextCursor(cursor);
    }
    Key(editor, c.key, c.modifiers);
    const QString expected = QString::fromUtf8(c.finished);
    // An ended edit leaves exactly one record, moves the focus away, clears IsEditing and hides
    // the editor; an edit that goes on keeps all four unchanged.
    EXPECT_EQ(f.grid.finished, expected.isEmpty() ? QStringList() : QStringList{expected});
    EXPECT_EQ(editor->hasFocus(), expected.isEmpty());
    EXPECT_EQ(f.grid.IsEditing(), expected.isEmpty() ? 1 : 0);
    EXPECT_EQ(editor->isVisible(), expected.isEmpty());
  }
}

TEST(SGEditors, CtrlEnterBreaksTheLineOfAMultiLineCell) {
  EditFixture f;
  CSGEdit* editor = f.grid.TextEditor();
  CSGCell multi;
  // The cell marked with SetCellTypeEx(2) is the multi-line case; the second half of the test,
  // with a default cell, is the single-line case.
  multi.SetCellTypeEx(2);
  f.Edit(editor, 0, 0, QStringLiteral("ab"), multi);
  editor->moveCursor(QTextCursor::End);
  Key(editor, Qt::Key_Return, Qt::ControlModifier);
  Type(editor, QStringLiteral("c"));
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("ab\nc"));
  EXPECT_TRUE(f.grid.finished.isEmpty());
  // Plain Enter still ends the edit, storing the text with its line break and moving down to 0,1.
  Key(editor, Qt::Key_Return);
  EXPECT_EQ(f.grid.finished,
            QStringList{QStringLiteral("0,0 \"ab\nc\" cancel 0 continue 1 next 0,1")});
  // In a single-line cell Ctrl+Enter stores and moves down like Enter.
  f.Edit(editor, 0, 0, QStringLiteral("ab"));
  Key(editor, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(f.grid.finished,
            QStringList{QStringLiteral("0,0 \"ab\" cancel 0 continue 1 next 0,1")});
}

TEST(SGEditors, KeystrokeChecksSeeTypedCharactersAndDelete) {
  EditFixture f;
  CSGEdit* editor = f.grid.TextEditor();
  f.Edit(editor, 1, 1, QString());
  Type(editor, QStringLiteral("x"));
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("x"));
  // One check for the one typed character.
  EXPECT_EQ(f.grid.Calls(QStringLiteral("OnEditKeystroke")).size(), 1);
  // An answer of 0 refuses later keystrokes: "y" is not inserted and Delete does not remove the
  // "x".
  f.grid.answers[QStringLiteral("OnEditKeystroke")] = 0;
  Type(editor, QStringLiteral("y"));
  editor->moveCursor(QTextCursor::Start);
  Key(editor, Qt::Key_Delete);
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("x"));
  // Three checks reach the control for cell (1, 1): "x", "y" and Delete, refused or not.
  EXPECT_EQ(f.grid.log.filter(QStringLiteral("OnEditKeystroke(1, 1,")).size(), 3);
  // Delete reaches the keystroke check as character 127, while GetLastKey keeps the Qt key code.
  EXPECT_TRUE(f.grid.log.last().endsWith(QStringLiteral(", 127)")));
  EXPECT_EQ(editor->GetLastKey(), int(Qt::Key_Delete));
}

TEST(SGEditors, ARefusedFinishKeepsTheEditorOpenWithItsText) {
  EditFixture f;
  CSGEdit* editor = f.grid.TextEditor();
  f.Edit(editor, 4, 5, QStringLiteral("kept"));
  // Refusing the finish keeps the editor focused, shown and holding its text, with the edit still
  // open.
  f.grid.answers[QStringLiteral("OnEditFinished")] = 0;
  Key(editor, Qt::Key_Tab);
  EXPECT_EQ(f.grid.finished.size(), 1);
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("kept"));
  EXPECT_EQ(f.grid.IsEditing(), 1);
  // Accepted now, the same key ends the edit.
  f.grid.answers.erase(QStringLiteral("OnEditFinished"));
  Key(editor, Qt::Key_Tab);
  EXPECT_EQ(f.grid.finished.size(), 2);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(f.grid.IsEditing(), 0);
}

TEST(SGEditors, LosingTheFocusFinishesAndCancelsOnlyInEditFocusMode) {
  EditFixture f;
  CSGMaskedEdit* editor = f.grid.MaskedEditor();
  f.Edit(editor, 0, 2, QStringLiteral("abc"));
  // In the default mode focus loss stores the text (cancel 0) without moving, and the control also
  // gets OnSectionKillFocusEx.
  f.other.setFocus();
  EXPECT_EQ(f.grid.finished, QStringList{QStringLiteral("0,2 \"abc\" cancel 0 continue 0")});
  EXPECT_EQ(f.grid.Calls(QStringLiteral("OnSectionKillFocusEx")).size(), 1);
  // In edit focus mode 1 the same focus loss ends the edit as cancelled.
  f.grid.SetEditFocusMode(1);
  f.Edit(editor, 0, 2, QStringLiteral("abc"));
  f.other.setFocus();
  EXPECT_EQ(f.grid.finished, QStringList{QStringLiteral("0,2 \"abc\" cancel 1 continue 0")});
  // A read-only cell opens its editor read-only, and only for that edit.
  CSGCell locked;
  locked.SetReadOnly(1);
  f.Edit(editor, 0, 2, QStringLiteral("abc"), locked);
  EXPECT_TRUE(editor->isReadOnly());
  f.other.setFocus();
  // Focus loss ends the edit and clears read-only, so the next edit of a writable cell is not
  // locked.
  EXPECT_FALSE(editor->isReadOnly());
}

// --- the masked editor ---

TEST(SGEditors, TheMaskAdmitsOnlyFittingCharactersAndTypesItsLiterals) {
  EditFixture f;
  CSGMaskedEdit* editor = f.grid.MaskedEditor();
  struct Case {
    const char* mask;
    const char* typed;
    const char* shown;
  };
  // Worked cases: with "LL?" typing "a1b c" keeps a and b, rejects 1, lets the space fill "?" and
  // drops the c once the mask is full; "\\" makes the next character a literal that is typed on
  // its own, and "00" drops the third digit.
  const Case cases[] = {
      {"000-0000", "1234567", "123-4567"},
      {"000-0000", "12a3", "123"},
      {"(000) 000", "123456", "(123) 456"},
      {"\\A00", "12", "A12"},
      {"\\0-L", "x", "0-x"},
      {"LL?", "a1b c", "ab "},
      {"##", "+x-", "+-"},
      {"99", "1 ", "1 "},
      {"AA", "é5", "é5"},
      {"&C", "#%", "#%"},
      {"00", "123", "12"},
      {"", "a1", "a1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    CSGCell cell;
    // An empty case string sets no mask, so any typing is kept.
    if (*c.mask) cell.SetMask(QString::fromUtf8(c.mask));
    f.Edit(editor, 0, 0, QString(), cell);
    Type(editor, QString::fromUtf8(c.typed));
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.shown));
  }
}

TEST(SGEditors, TheMaskReformatsTextOnFocus) {
  EditFixture f;
  CSGMaskedEdit* editor = f.grid.MaskedEditor();
  CSGCell cell;
  cell.SetMask(QStringLiteral("000-0000"));
  // Focus refilters the text: "12a34-567x8" loses a, "-" and x, then the eighth digit overflows
  // the seven places, giving "123-4567".
  f.Edit(editor, 0, 0, QStringLiteral("12a34-567x8"), cell);
  EXPECT_EQ(editor->text(), QStringLiteral("123-4567"));
  // Pattern keeps the input places with "\b" where literals stand; Template keeps the literals
  // with "\b" at input places; maxLength is the mask's length only while editing.
  EXPECT_EQ(editor->Pattern(), QStringLiteral("000\b0000"));
  EXPECT_EQ(editor->Template(), QStringLiteral("\b\b\b-\b\b\b\b"));
  EXPECT_EQ(editor->maxLength(), 8);
  f.other.setFocus();
  EXPECT_EQ(editor->maxLength(), 32767);

  struct Case {
    const char* mask;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"000-0000", "1234", "123-4"},  // no literal after the last input character
      {"000-0000", "123", "123"},    {"(000)", "7", "(7"},
      {"\\A0", "9", "A9"},           {"L0L", "1a2b", "a2b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    editor->SetMask(QString::fromUtf8(c.mask));
    QString text = QString::fromUtf8(c.input);
    // FormatText returns 0 when a mask applied; "L0L" on "1a2b" skips the 1 because the first
    // place needs a letter, giving "a2b".
    EXPECT_EQ(editor->FormatText(&text), 0);
    EXPECT_EQ(text, QString::fromUtf8(c.output));
  }
  editor->SetMask(nullptr);
  QString untouched = QStringLiteral("x");
  // With no mask it returns 1 and leaves the text as it was.
  EXPECT_EQ(editor->FormatText(&untouched), 1);
}

// --- growth of the text editor ---

// A text editor over cells 80 wide and 20 high.
class GridEdit : public CSGEdit {
 protected:
  // Returns 1 for a point left of or above the cells, else the 80x20 cell holding the point.
  int CellRectAt(const QPoint& point, QRect* rect) override {
    if (point.x() < 0 || point.y() < 0) return 1;
    *rect = QRect(point.x() / 80 * 80, point.y() / 20 * 20, 80, 20);
    return 0;
  }
};

TEST(SGEditors, TheTextEditorGrowsToWholeCellsWithinItsWindowAndNeverShrinks) {
  EditFixture f;
  QWidget window(f.grid.GridWindow());
  window.setGeometry(0, 0, 400, 100);
  window.show();
  GridEdit editor;
  editor.SetCtrl(&f.grid);
  CSGCell cell;
  // With this alignment and the default overflow setting, IsAutoSizeActive reports 1 below.
  cell.SetAlignment(1);
  SGEditorTestAccess::Begin(f.grid, 0, 0, &editor, cell);
  editor.setParent(&window);
  editor.show();
  editor.setGeometry(80, 0, 79, 19);
  editor.show();
  editor.setFocus();
  ASSERT_EQ(editor.IsAutoSizeActive(), 1);

  auto right = [&] { return editor.geometry().x() + editor.geometry().width(); };
  auto bottom = [&] { return editor.geometry().y() + editor.geometry().height(); };
  editor.setPlainText(QStringLiteral("a text longer than one cell"));
  EXPECT_GT(right(), 159);
  // The right edge moves in whole cells: from 159 it grows to an edge such as 239, and 239 + 1 is
  // a multiple of 80.
  EXPECT_EQ((right() + 1) % 80, 0);
  EXPECT_EQ(bottom(), 19);
  editor.setPlainText(QString(60, u'w') + QStringLiteral(" more words to wrap down"));
  // Width stops at the 400-pixel window (edge 399) and further text wraps downwards in whole
  // 20-pixel rows.
  EXPECT_EQ(right(), 399);
  EXPECT_GT(bottom(), 19);
  EXPECT_EQ((bottom() + 1) % 20, 0);
  EXPECT_LE(bottom(), 99);
  QStringList many;
  for (int i = 0; i < 80; ++i) many << QStringLiteral("word");
  editor.setPlainText(many.join(u' '));
  // Height stops at the 100-pixel window, edge 99.
  EXPECT_EQ(bottom(), 99);
  EXPECT_EQ(right(), 399);
  const QRect grown = editor.geometry();
  editor.setPlainText(QStringLiteral("x"));
  EXPECT_EQ(editor.geometry(), grown);
  // Shorter text keeps the grown size; CurrentHeight keeps the tallest height reached.
  EXPECT_EQ(editor.CurrentHeight(), 99);

  // Between edits the text may be set without growing the editor.
  f.other.setFocus();
  // After focus loss the edit is over, so setting text no longer grows the editor.
  editor.setGeometry(80, 0, 79, 19);
  editor.setPlainText(QString(60, u'w'));
  EXPECT_EQ(editor.geometry(), QRect(80, 0, 79, 19));

  // Without text overflow, or for a cell whose type does not overflow, it keeps its size.
  for (int pass = 0; pass < 2; ++pass) {
    f.other.setFocus();
    CSGCell fixed;
    // Pass 0 keeps the growing alignment but turns text overflow off; pass 1 turns overflow on but
    // uses alignment 2. Neither grows.
    fixed.SetAlignment(pass == 0 ? 1 : 2);
    SGEditorTestAccess::Begin(f.grid, 0, 0, &editor, fixed);
    f.grid.EnableTextOverflow(pass == 0 ? 0 : 1);
    editor.setGeometry(80, 0, 79, 19);
    editor.show();
    editor.setFocus();
    editor.setPlainText(QString(60, u'w'));
    EXPECT_EQ(editor.geometry(), QRect(80, 0, 79, 19));
  }
}

}  // namespace
