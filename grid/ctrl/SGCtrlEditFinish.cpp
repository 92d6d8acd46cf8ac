// In-place editing, sorting and the pop-up menu.
//
// An edit places one of the sheet's editors over the cell (the editor moves onto the cell area
// or a heading while it edits and comes back to the control afterwards), and the editor reports
// the end of the edit through FinishEdit: the data source and the application may refuse it,
// and a refused end leaves the editor open with its text.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <vector>

#include "grid/ctrl/SGCtrl.h"
#include "grid/ctrl/SGEditors.h"
#include "grid/ctrl/SGGrid.h"
#include "grid/ctrl/SGSideHdg.h"
#include "grid/ctrl/SGTopHdg.h"
#include "grid/data/SGDataSource.h"
#include "grid/data/SGMem.h"
#include "grid/select/SGMultiSelect.h"
#include "grid/sheet/SGGridInfo.h"
#include "grid/types/SGCellType.h"

namespace {

void SetEditorText(QWidget* editor, const QString& text) {
  if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
    plain->setPlainText(text);
  else if (auto* line = qobject_cast<QLineEdit*>(editor))
    line->setText(text);
}

}  // namespace

CSGDataSource* CSGCtrl::EditDataSource() const {
  return sheet_->def_data_source ? sheet_->def_data_source : sheet_->mem_data_source.get();
}

void CSGCtrl::HandEditorBack() {
  QWidget* editor = edit_window_;
  if (!editor) return;
  // Hiding a focused editor takes its focus, and the editor then reports an end of its own,
  // which must not count: this end is being handled already.
  closing_editor_ = 1;
  editor->hide();
  if (editor->parentWidget() != edit_home_) editor->setParent(edit_home_);
  editor->hide();
  closing_editor_ = 0;
}

int CSGCtrl::StartEdit(int col, int row, int firstChar) {
  if (editing_) return 1;
  // The corner cell has no place for an editor.
  if (col < 0 && row < 0) return 1;
  editing_ = 1;
  edit_col_ = col;
  edit_row_ = row;
  edit_cell_.ClearAll();

  int left = 0, top = 0, right = 0, bottom = 0;
  CSGMultiSelect* select = sheet_->multi_select.get();
  const bool had_range = select && select->GetTotalRange(&left, &top, &right, &bottom) == 0;
  ClearSelection();
  if (had_range && (left != col || right != col || top != row || bottom != row))
    RedrawRange(left, top, right, bottom);

  if ((col != GetCurrentCol() || row != GetCurrentRow()) && GotoCell(col, row) != 0) {
    editing_ = 0;
    return 2;
  }

  GetCell(col, row, &edit_cell_);
  const int type_index =
      edit_cell_.IsPropertySet(CSGCell::kCellType) ? edit_cell_.GetCellType() : 0;
  CSGCellType* type = GetCellType(type_index);
  if (!type || type->IsEditable() == 0) {
    editing_ = 0;
    return 1;
  }

  QRect rect;
  QWidget* parent = nullptr;
  if (col >= 0 && row >= 0) {
    GetCellRect(col, row, &rect);
    parent = grid_.get();
  } else if (col >= 0) {
    top_hdg_->GetCellRect(col, row, &rect);
    parent = top_hdg_.get();
  } else {
    side_hdg_->GetCellRect(col, row, &rect);
    parent = side_hdg_.get();
  }
  rect.adjust(0, 0, -1, -1);
  type->GetEditArea(&rect);

  if (edit_cell_.GetReadOnly() != 0) {
    editing_ = 0;
    return 1;
  }

  // A cell with a mask takes the masked editor, unless the application set a text editor of
  // its own; an application masked editor goes before both.
  QWidget* editor = sheet_->editor;
  if (edit_cell_.IsPropertySet(CSGCell::kMask) && !edit_cell_.GetMask().isEmpty()) {
    editor = sheet_->masked_editor;
    if (sheet_->editor && sheet_->editor != edit_.get()) editor = sheet_->editor;
    if (sheet_->masked_editor && sheet_->masked_editor != masked_edit_.get())
      editor = sheet_->masked_editor;
  }
  CSGDataSource* source = EditDataSource();
  if ((source && source->OnEditStart(col, row, &editor) == 0) ||
      CanStartEdit(col, row, &editor) == 0 || !editor) {
    editing_ = 0;
    RedrawCell(col, row);
    return 1;
  }

  edit_window_ = editor;
  // The editor returns to where it lived before, the control for its own editors.
  edit_home_ = editor->parentWidget();
  if (editor == edit_.get() || editor == masked_edit_.get() || !edit_home_) edit_home_ = this;
  edit_start_text_ = edit_cell_.GetText();
  SetEditorText(editor, edit_start_text_);
  if (const QFont* font = edit_cell_.GetFont())
    editor->setFont(*font);
  else if (sheet_->default_font)
    editor->setFont(*sheet_->default_font);
  if (editor->parentWidget() != parent) editor->setParent(parent);
  editor->setGeometry(rect);
  editor->raise();
  editor->show();
  editor->activateWindow();
  editor->setFocus(Qt::OtherFocusReason);
  if (firstChar > 0) {
    const QString text = QString(QChar(char16_t(firstChar)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QCoreApplication::sendEvent(editor, &press);
  }
  return 0;
}

int CSGCtrl::StartEdit(int firstChar) {
  return StartEdit(GetCurrentCol(), GetCurrentRow(), firstChar);
}

int CSGCtrl::StartEdit() { return StartEdit(GetCurrentCol(), GetCurrentRow(), 0); }

int CSGCtrl::CancelEdit() {
  if (!editing_) return 0;
  editing_ = 0;
  // The focus leaving the editor must not report an end: nothing is stored, nobody is told.
  closing_editor_ = 1;
  if (edit_window_ && edit_window_->hasFocus() && grid_) grid_->setFocus(Qt::OtherFocusReason);
  HandEditorBack();
  return 0;
}

int CSGCtrl::FinishEdit(const QString& text, int cancelled, int continueFlag, int nextCol,
                        int nextRow) {
  if (closing_editor_) return 1;
  // An editor that loses the focus after editing ended has nothing to store.
  if (!editing_) cancelled = 1;
  QString final_text = text;
  CSGDataSource* source = EditDataSource();
  const bool accepted =
      (!source ||
       source->OnEditFinish(edit_col_, edit_row_, edit_window_, &final_text, &cancelled) == 1) &&
      OnEditFinished(edit_col_, edit_row_, edit_window_, final_text, &cancelled) != 0;
  if (!accepted) return editing_ ? 0 : 1;

  // A number, boolean, date or amount cell keeps its kind: the text becomes its value. A text
  // that is no such value is refused, so that neither the cell's value nor what was typed is
  // lost; the editor stays open with the text.
  short data_type = 1;
  if (!cancelled && editing_) {
    GetCell(edit_col_, edit_row_, &edit_cell_);
    data_type = edit_cell_.IsPropertySet(CSGCell::kDataType) ? edit_cell_.GetDataType() : 1;
  }
  const bool typed = data_type >= 2 && data_type <= 5;
  const bool unchanged = final_text == edit_start_text_;
  if (typed && !unchanged && !edit_cell_.TextReadsAs(final_text, data_type)) {
    OnEditValidationFailed(edit_col_, edit_row_, edit_window_, final_text, data_type);
    return editing_ ? 0 : 1;
  }

  QWidget* editor = edit_window_;
  const bool on_cell_area = editor && editor->parentWidget() == grid_.get();
  const int client_width = editor ? editor->contentsRect().width() : 0;
  const QFont editor_font = editor ? editor->font() : font();
  HandEditorBack();
  const bool was_editing = editing_ != 0;
  if (!cancelled && was_editing) {
    // An unchanged text stores the value the cell had, not the value read back from what it
    // showed (a number shown to two places, a date shown with a two-digit year).
    if (!typed || !unchanged) {
      edit_cell_.SetText(final_text);
      if (typed) edit_cell_.ChangeDataType(data_type);
    }
    SetCell(edit_col_, edit_row_, &edit_cell_);

    // Text longer than its column runs into an empty neighbour, which must be repainted too.
    const int col_width = GetColWidth(edit_col_);
    if (col_width >= client_width && sheet_->text_overflow && edit_col_ >= 0 && edit_row_ >= 0 &&
        edit_col_ < GetNumberCols() - 1) {
      CSGCell right;
      GetCell(edit_col_ + 1, edit_row_, &right);
      if (right.GetText().isEmpty() &&
          QFontMetrics(editor_font).horizontalAdvance(final_text) > col_width)
        RedrawAll();
    }
  }

  editing_ = 0;
  if (continueFlag && was_editing && on_cell_area) {
    int col = nextCol, row = nextRow;
    int start_col = col, start_row = row, last_col = 0, last_row = 0;
    if (col >= 0 && row >= 0 && GetJoinRange(&start_col, &start_row, &last_col, &last_row) == 0) {
      if (edit_col_ >= start_col && edit_col_ <= last_col && edit_row_ >= start_row &&
          edit_row_ <= last_row) {
        // Moving out of the edited join: to the cell just past it.
        if (col > edit_col_) col = last_col + 1;
        if (col < edit_col_) col = start_col - 1;
        if (row > edit_row_) row = last_row + 1;
        if (row < edit_row_) row = start_row - 1;
      } else {
        col = start_col;
        row = start_row;
      }
    }
    const int cols = GetNumberCols(), rows = GetNumberRows();
    if (col < 0) col = cols - 1;
    if (col >= cols) col = 0;
    if (row < 0) row = rows - 1;
    if (row >= rows) row = 0;
    if ((!source || source->OnEditContinue(edit_col_, edit_row_, &col, &row) == 1) &&
        CanMoveAfterEdit(edit_col_, edit_row_, &col, &row) != 0) {
      StartEdit(col, row, 0);
      return 1;
    }
  }
  if (editing_) return 0;
  RedrawCell(edit_col_, edit_row_);
  return 1;
}

int CSGCtrl::SetEditor(QWidget* editor) {
  sheet_->editor = editor ? editor : edit_.get();
  return 0;
}

QWidget* CSGCtrl::GetEditor() const { return sheet_->editor; }

int CSGCtrl::SetMaskedEditor(QWidget* editor) {
  sheet_->masked_editor = editor ? editor : masked_edit_.get();
  return 0;
}

QWidget* CSGCtrl::GetMaskedEditor() const { return sheet_->masked_editor; }

// --- sorting --------------------------------------------------------------------------------

int CSGCtrl::SortBy(int* cols, int count, int flags) {
  CSGDataSource* source = EditDataSource();
  if (!source || !cols || count <= 0) return 1;
  // The data source sorts by its own column numbers; the caller's array stays as it was.
  std::vector<int> data_cols(cols, cols + count);
  for (int& col : data_cols)
    if (col >= 0) col = GetDataColumn(col);
  const int result = source->SortBy(data_cols.data(), count, flags);
  RedrawAll();
  return result;
}

int CSGCtrl::SortBy(int col, int flags) { return SortBy(&col, 1, flags); }

// --- pop-up menu ----------------------------------------------------------------------------

int CSGCtrl::ShowPopupMenu(int col, int row, const QPoint& screenPoint, int section) {
  if (!sheet_->popup_menu) return 1;
  if (section != 7) GetJoinStartCell(&col, &row);
  if (CanShowMenu(col, row, section) == 0) return 2;
  menu_col_ = col;
  menu_row_ = row;
  menu_section_ = section;
  if (!menu_) return 3;
  // Shown without an event loop of its own: the chosen command arrives through OnCommand.
  menu_->popup(screenPoint);
  return 0;
}
